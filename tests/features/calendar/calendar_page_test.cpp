/*
 * Drives the calendar screen inside a real router against a fake server, pressing controls by
 * object name and checking the page's state, the requests it sent and what its view drew. Tests
 * that depend on dates call useFixedClock before open, which goes to the page and waits for its
 * first load. A press that moves the period starts another load, so tests wait for loading to end
 * before they read results. Items are seeded in platform.calendar, come back through the page's
 * GET of /api/calendar and reach the tests as chips and sheets.
 */
#include "core/api.h"
#include "features/calendar/calendar_api.h"
#include "features/calendar/programare.h"
#include "features/calendar/screens/calendar_page.h"
#include "features/calendar/screens/calendar_routes.h"
#include "features/groups/groups_service.h"
#include "features/help/screens/doc_info_button.h"
#include "features/signaling/realtime.h"
#include "platform_fixture.h"
#include "shown_toast.h"
#include "ui/app_context.h"
#include "ui/kit/sheet.h"
#include "ui/kit/sheet_header.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Builds a local time, at midnight when no hour is given. Period edges are local midnights, so
// at(2024, 6, 10) can be compared directly with the first instant of that week.
QDateTime at(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// A Wednesday afternoon in June.
const QDateTime kNow = at(2024, 6, 12, 15, 10);

// Builds one calendar entry as the JSON the fake server sends. The times come in as local and are
// written in UTC, so a test can place an item at 09:00 and expect to read 09:00 on the screen.
Json item(const char* kind, const char* ref, const QDateTime& start, const QDateTime& end,
          Json extra = Json::object()) {
    Json j = {{"kind", kind},
              {"ref", ref},
              {"groupId", "g1"},
              {"grup", "Vecinii"},
              {"titlu", std::string("Titlu ") + ref},
              {"start", start.toUTC().toString(Qt::ISODate).toStdString()},
              {"end", end.toUTC().toString(Qt::ISODate).toStdString()}};
    // Extra fields go in last, so they can add a key such as acum or replace one set above.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        j[it.key()] = it.value();
    return j;
}

// A shown router with the calendar's page over a session on the fake platform;
// the page's clock stands still at kNow.
class CalendarPageTest : public PlatformFixture {
protected:
    // The order matters: the user is signed in and refreshed first, and the group is then added
    // under that user's uid. GroupsService is built on Realtime, so Realtime exists before it, and
    // the context is filled before the router is built from it.
    void SetUp() override {
        PlatformFixture::SetUp();
        ana = &signIn("ana");
        run(session->refreshMe());
        platform.groups.addGroup("g1", "Vecinii", ana->uid);
        realtime = std::make_unique<Realtime>(*session);
        groups = std::make_unique<GroupsService>(*session, *realtime);
        context.config = config.get();
        context.session = session.get();
        context.groups = groups.get();
        router = std::make_unique<Router>(context);
        registerCalendarRoutes(*router, *session, groups.get());
        // At this width the period title carries its year; the toolbar test narrows the window to
        // 480 to see the year go.
        router->resize(900, 800);
        // The window has to be shown because tests check isVisible, which is false for children of
        // a hidden window.
        router->show();
    }

    // The router goes first, because its screens hold plain pointers to the session and the groups
    // service. Those are then released in the reverse of the order in which they were built.
    void TearDown() override {
        router.reset();
        settle();
        // Widgets released with deleteLater wait for an event loop to delete them. Sending those
        // events by hand destroys them while the session and the services still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        groups.reset();
        realtime.reset();
        session.reset();
    }

    // Puts the page with the standing clock in place of the registered one.
    void useFixedClock() {
        // The factory outlives this call and runs on a later go, so it copies the two pointers
        // instead of referring to locals. Calling this after open would be too late for the page
        // already built.
        Session* s = session.get();
        GroupsService* g = groups.get();
        router->setScreen("/calendar", [s, g](const RouteMatch& m) -> QWidget* {
            return new CalendarPage(
                {.session = s, .groups = g, .group = m.query("group"), .now = [] { return kNow; }});
        });
    }

    // Goes to a location and hands back the page after waiting for its load to end, be it with
    // items or with an error. The cast gives null when the top screen is some other widget, which
    // is why callers assert on the result.
    CalendarPage* open(const QString& location = QStringLiteral("/calendar")) {
        router->go(location);
        auto* page = qobject_cast<CalendarPage*>(router->topScreen());
        if (!page) return nullptr;
        waitUntil([page] { return !page->loading(); });
        return page;
    }

    // Finds a child at any depth by object name and by type T. Asking for the wrong type therefore
    // gives null, just as a missing name does.
    template <typename T = QAbstractButton> T* control(QWidget* in, const char* key) {
        return in->findChild<T*>(QString::fromLatin1(key));
    }

    // A failed assertion here leaves this helper but not the calling test: the missing control is
    // recorded as a fatal failure and the caller runs on.
    void click(CalendarPage* page, const char* key) {
        QAbstractButton* b = control(page, key);
        ASSERT_NE(b, nullptr) << key;
        b->click();
    }

    // Gives the period requests the server has received so far. Tests look at last() for the
    // newest one, or compare the size before and after an action to prove that the page read
    // again.
    QList<fake::Request> periodReads() const {
        return platform.server.requestsTo("GET", "/api/calendar");
    }

    // The refs come in the view's own chip order. The tests that compare whole lists keep one
    // readable item in a week, so they don't depend on that order, and a match also proves that
    // nothing else was drawn.
    QStringList shownRefs(CalendarPage* page) const {
        QStringList refs;
        for (const auto& c : page->view()->chips())
            refs << c.entry->item().ref;
        return refs;
    }

    // Taps a chip of the view and waits for the item's sheet.
    Sheet* tapItem(CalendarPage* page, const QString& ref) {
        // Coming back to the page reloads it: wait for the item to be there.
        waitUntil([&] { return page->view()->chip("cal-item-" + ref).has_value(); });
        // A chip's rectangle is in the coordinates of its own canvas, which may be the band's or
        // the grid's, so the click goes to that canvas and not to the page.
        const auto chip = page->view()->chip("cal-item-" + ref);
        if (!chip) return nullptr;
        QTest::mouseClick(chip->canvas, Qt::LeftButton, {}, chip->rect.center().toPoint());
        waitUntil([this] { return !Sheet::openOver(router.get()).isEmpty(); });
        // The sheet is looked up over the router, not inside the page. When none has opened in
        // time the caller gets null.
        const auto open = Sheet::openOver(router.get());
        return open.isEmpty() ? nullptr : open.last();
    }

    QString toast() const { return test::shownToast(router->window()); }

    fake::FakeUser* ana = nullptr;
    // The members stand in the order they depend on each other, so destroying them in reverse also
    // takes the router away before the services.
    std::unique_ptr<Realtime> realtime;
    std::unique_ptr<GroupsService> groups;
    AppContext context;
    std::unique_ptr<Router> router;
};

} // namespace

// The steps run on one page and build on each other, so their order is part of the test. The page
// keeps a chosen day besides the first day shown: 12 June moved on by three weeks is 3 July, and
// that is the day the one-day view opens on. After each step the page, its view, the title and the
// newest request must agree.
TEST_F(CalendarPageTest, ToolbarMovesThroughDaysAndWeeks) {
    useFixedClock();
    CalendarPage* page = open();
    ASSERT_NE(page, nullptr);
    struct Step {
        const char* name;
        const char* key; // the control pressed; null for the opening
        QDateTime first;
        int days;
        QString title;
    };
    const std::vector<Step> steps{
        {"opens on this week", nullptr, at(2024, 6, 10), 7, "10 – 16 iun 2024"},
        {"next week", "cal-next", at(2024, 6, 17), 7, "17 – 23 iun 2024"},
        {"and the next", "cal-next", at(2024, 6, 24), 7, "24 – 30 iun 2024"},
        {"into July", "cal-next", at(2024, 7, 1), 7, "1 – 7 iul 2024"},
        {"one day: 21 days on, not a Monday", "cal-days-1", at(2024, 7, 3), 1, "Mi 3 iul 2024"},
        {"the day before", "cal-prev", at(2024, 7, 2), 1, "Ma 2 iul 2024"},
        {"today, one day", "cal-today", at(2024, 6, 12), 1, "Mi 12 iun 2024"},
        {"back to the week", "cal-days-7", at(2024, 6, 10), 7, "10 – 16 iun 2024"},
        {"previous week", "cal-prev", at(2024, 6, 3), 7, "3 – 9 iun 2024"},
        {"today's week", "cal-today", at(2024, 6, 10), 7, "10 – 16 iun 2024"},
    };
    for (const auto& step : steps) {
        if (step.key) {
            click(page, step.key);
            waitUntil([page] { return !page->loading(); });
        }
        EXPECT_EQ(page->first(), step.first) << step.name;
        EXPECT_EQ(page->days(), step.days) << step.name;
        EXPECT_EQ(page->titleText(), step.title) << step.name;
        EXPECT_EQ(page->view()->first(), step.first) << step.name;
        EXPECT_EQ(page->view()->days(), step.days) << step.name;
        const auto read = periodReads().last();
        EXPECT_EQ(read.queryValue("from"), CalendarApi::instantText(step.first)) << step.name;
        // The end sent is the midnight after the last day shown: the week of 10 June asks up to 17
        // June.
        EXPECT_EQ(read.queryValue("to"), CalendarApi::instantText(addDays(step.first, step.days)))
            << step.name;
        // Without a group in the location the parameter is absent, not empty.
        EXPECT_FALSE(read.queryValue("group").has_value()) << step.name;
    }
    // A narrow window drops the year.
    router->resize(480, 800);
    settle();
    EXPECT_EQ(page->titleText(), "10 – 16 iun");

    // A day's header in the week shows that day alone.
    const QRectF cell = page->view()->dayCell(3);
    // Cells count from 0 at Monday 10 June, so cell 3 is Thursday 13 June.
    QTest::mouseClick(page->view()->headerCanvas(), Qt::LeftButton, {}, cell.center().toPoint());
    waitUntil([page] { return !page->loading(); });
    EXPECT_EQ(page->days(), 1);
    EXPECT_EQ(page->first(), at(2024, 6, 13));
}

// Covers replies that arrive out of order. Two quick presses send two reads and the first is
// answered 300 ms late. The page must show the week of the second read, and the late reply must
// change neither the items, the error nor the loading state.
TEST_F(CalendarPageTest, OnlyTheLatestLoadReachesTheScreen) {
    useFixedClock();
    platform.calendar.addItem(
        item("event", "second-week", at(2024, 6, 18, 9), at(2024, 6, 18, 10)));
    platform.calendar.addItem(item("event", "third-week", at(2024, 6, 25, 9), at(2024, 6, 25, 10)));
    struct Row {
        const char* name;
        bool lateFails; // the late reply is a failure
    };
    const std::vector<Row> rows{{"late reply", false}, {"late failure", true}};
    CalendarPage* page = open();
    ASSERT_NE(page, nullptr);
    for (const auto& row : rows) {
        // Each row starts again from this week, so two presses of next lead from 10 June over 17
        // June to 24 June both times.
        click(page, "cal-today");
        waitUntil([page] { return !page->loading(); });
        const int before = int(periodReads().size());
        // The first of the next two reads answers last.
        int n = 0;
        // The hook refers to n and row, so it is cleared at the end of each pass, before they go
        // out of scope. It counts the reads: the first is slowed down, later ones pass unchanged.
        platform.calendar.shapeReply = [&n, &row](const fake::Request&, fake::Reply& reply) {
            if (n++ > 0) return;
            reply.delayMs = 300;
            if (row.lateFails)
                reply = [] {
                    // Assigning the error replaces the whole reply, delay included, so the delay
                    // has to be set again on the new one.
                    fake::Reply r = fake::Reply::error(500, "Prea târziu.");
                    r.delayMs = 300;
                    return r;
                }();
        };
        click(page, "cal-next");
        click(page, "cal-next");
        // The old items stay under the progress line until the reply.
        EXPECT_TRUE(control<QWidget>(page, "cal-progress")->isVisible()) << row.name;
        EXPECT_TRUE(page->view()->isVisible()) << row.name;
        // Waiting for loading to end is not enough by itself: the count makes sure that both
        // requests were really sent, so that there is a late reply to drop.
        ASSERT_TRUE(waitUntil([&] {
            return int(periodReads().size()) == before + 2 && !page->loading();
        })) << row.name;
        EXPECT_EQ(shownRefs(page), QStringList{"third-week"}) << row.name;
        // The late answer arrives and is dropped.
        settle(500);
        EXPECT_EQ(shownRefs(page), QStringList{"third-week"}) << row.name;
        EXPECT_FALSE(page->loading()) << row.name;
        EXPECT_FALSE(page->error().has_value()) << row.name;
        EXPECT_EQ(page->first(), at(2024, 6, 24)) << row.name;
        platform.calendar.shapeReply = nullptr;
    }
}

// Bad data is treated in two ways: one unreadable item is left out without an error, while a
// failed or misshapen reply puts an error on the page. The next good load clears it.
TEST_F(CalendarPageTest, FailedLoadsShowInPlaceAndUnreadableItemsAreLeftOut) {
    useFixedClock();
    platform.calendar.addItem(item("event", "good", at(2024, 6, 12, 9), at(2024, 6, 12, 10)));
    fake::FakeCalendar::Item& bad =
        platform.calendar.addItem(item("event", "bad", at(2024, 6, 12, 11), at(2024, 6, 12, 12)));
    // Changed through the reference to the stored item, so the server sends a start that is no
    // date while the other fields stay valid.
    bad.data["start"] = "ieri";
    CalendarPage* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->error().has_value());
    EXPECT_EQ(shownRefs(page), QStringList{"good"});

    // This fixed reply takes the place of the fake calendar's answers until it is replaced or
    // cleared, so the seeded items don't matter for the next loads.
    platform.server.setReply("GET", "/api/calendar", fake::Reply::error(500, "Serverul doarme."));
    click(page, "cal-next");
    waitUntil([page] { return !page->loading(); });
    auto* label = control<QLabel>(page, "cal-error");
    ASSERT_NE(label, nullptr);
    // The message is a lead-in of the page followed by the server's own text.
    EXPECT_EQ(page->error(), "Nu s-a putut citi calendarul: Serverul doarme.");
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), *page->error());
    // The toolbar stays usable, and the items of before stay with the page.
    EXPECT_EQ(page->entries().size(), 1u);

    // A reply that is no object fails the same way.
    platform.server.setReply("GET", "/api/calendar", fake::Reply::json(Json::array()));
    click(page, "cal-next");
    waitUntil([page] { return !page->loading(); });
    EXPECT_TRUE(page->error().has_value());

    // With the fixed replies gone the fake calendar answers again, and today leads back to the
    // week that holds the item good.
    platform.server.clearReplies();
    click(page, "cal-today");
    waitUntil([page] { return !page->loading(); });
    EXPECT_FALSE(page->error().has_value());
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(page->view()->isVisible());
    EXPECT_EQ(shownRefs(page), QStringList{"good"});
}

// Takes one item at a time along the whole path: load, chip, sheet, open button, route. The button
// must close the sheet and put the item's screen on top of the calendar, so that going back
// returns to it.
TEST_F(CalendarPageTest, ItemSheetLeadsWhereTheItemLives) {
    useFixedClock();
    struct Row {
        const char* name;
        Json item;
        QString kindText;
        QString route;
        QString answer; // empty: no answer line
    };
    // All rows share these times, so the range and the duration are expected to be the same for
    // each: 09:00 to 10:30 is 1 h 30 min.
    const QDateTime s = at(2024, 6, 13, 9), e = at(2024, 6, 13, 10, 30);
    // A kind the app doesn't know has an empty kind text, and its route is that of a vote in its
    // group.
    const std::vector<Row> rows{
        {"event", item("event", "ev1", s, e), "Eveniment", "/evenimente/ev1", {}},
        {"live", item("live", "l1", s, e, {{"acum", true}}), "Live acum", "/live/l1", {}},
        {"unanswered appointment",
         item("prog", "p1", s, e),
         "Eveniment programat · ești invitat",
         "/calendar/programari/p1",
         {}},
        {"appointment answered no", item("prog", "p2", s, e, {{"raspuns", "nu"}}),
         "Eveniment programat · ești invitat", "/calendar/programari/p2",
         "Răspunsul tău: Nu particip"},
        {"vote",
         item("vote", "d1", s, e, {{"status", "open"}}),
         "Vot în curs",
         "/groups/g1/votes/d1",
         {}},
        {"unknown kind", item("meeting", "x1", s, e), "", "/groups/g1/votes/x1", {}},
    };
    CalendarPage* page = open();
    ASSERT_NE(page, nullptr);
    for (const auto& row : rows) {
        // The old item has to go before the reload below. Refs differ from row to row, so a chip
        // with the new ref tells tapItem that the fresh reply has arrived.
        platform.calendar.items.clear();
        platform.calendar.addItem(row.item);
        // Back on the calendar from the last item's screen, which reloads it.
        if (router->depth() > 1)
            router->pop();
        else
            page->load();
        Sheet* sheet = tapItem(page, QString::fromStdString(row.item["ref"].get<std::string>()));
        ASSERT_NE(sheet, nullptr) << row.name;
        QWidget* content = sheet->content();
        EXPECT_EQ(content->findChild<SheetHeader*>()->title(), row.kindText) << row.name;
        EXPECT_EQ(control<QLabel>(content, "cal-sheet-title")->text(),
                  QString::fromStdString(row.item["titlu"].get<std::string>()))
            << row.name;
        EXPECT_EQ(control<QLabel>(content, "cal-sheet-range")->text(),
                  "Jo 13 iun 2024, 09:00 – 10:30")
            << row.name;
        EXPECT_EQ(control<QLabel>(content, "cal-sheet-duration")->text(), "Durata: 1 h 30 min")
            << row.name;
        // An item without acum counts as false, so the label must be missing in every row but the
        // live one.
        EXPECT_EQ(control<QLabel>(content, "cal-sheet-now") != nullptr,
                  row.item.value("acum", false))
            << row.name;
        // A missing answer line is read as an empty string, which matches the rows that expect
        // none.
        auto* answer = control<QLabel>(content, "cal-sheet-answer");
        EXPECT_EQ(answer ? answer->text() : QString(), row.answer) << row.name;

        control(content, "cal-sheet-open")->click();
        ASSERT_TRUE(waitUntil([&] { return router->location() == row.route; })) << row.name;
        EXPECT_TRUE(Sheet::openOver(router.get()).isEmpty()) << row.name;
        EXPECT_EQ(router->depth(), 2) << row.name; // above the calendar
    }
}

TEST_F(CalendarPageTest, ReturningFromAnItemReloads) {
    useFixedClock();
    platform.calendar.addItem(item("event", "ev1", at(2024, 6, 13, 9), at(2024, 6, 13, 10)));
    CalendarPage* page = open();
    ASSERT_NE(page, nullptr);
    Sheet* sheet = tapItem(page, "ev1");
    ASSERT_NE(sheet, nullptr);
    control(sheet->content(), "cal-sheet-open")->click();
    ASSERT_TRUE(waitUntil([&] { return router->location() == "/evenimente/ev1"; }));
    // Counted while the item's screen is on top, after the first load is over, so a higher number
    // later shows a read caused by the return.
    const int before = int(periodReads().size());
    router->pop();
    EXPECT_TRUE(waitUntil([&] { return int(periodReads().size()) > before && !page->loading(); }));
}

// Works in two parts. The table builds pages by hand, each over a session of its own, and checks
// whether the button for a new appointment is offered. The rest opens the page in the router and
// plays the part of the form by popping with a result.
TEST_F(CalendarPageTest, SchedulingNeedsTheRightAndReloadsAfterwards) {
    struct Row {
        const char* name;
        std::function<void(fake::FakeUser&)> shape;
        bool signedIn;
        bool shown;
    };
    // A user left as created has every right, while setting actions narrows the rights to that
    // list. A guest gets no button, and neither does a session without a user.
    const std::vector<Row> rows{
        {"with every right", [](fake::FakeUser&) {}, true, true},
        {"with the right listed",
         [](fake::FakeUser& u) { u.actions = QStringList{"calendar.new"}; }, true, true},
        {"without the right", [](fake::FakeUser& u) { u.actions = QStringList{"calendar.answer"}; },
         true, false},
        {"a guest", [](fake::FakeUser& u) { u.guest = true; }, true, false},
        {"nobody signed in", [](fake::FakeUser&) {}, false, false},
    };
    for (const auto& row : rows) {
        // The row's address makes each user name different, since all these users live on the same
        // fake platform.
        fake::FakeUser& u = platform.accounts.addUser(QString("u%1").arg(qintptr(&row)), {}, "x");
        row.shape(u);
        Session other(*config);
        if (row.signedIn) {
            // The token signs the session in, and refreshMe then fetches the user with the rights
            // that shape has set.
            other.api().setToken(platform.accounts.issueToken(u.id));
            run(other.refreshMe());
        }
        // Declared after the session it points to, so it is destroyed before it.
        CalendarPage page({.session = &other, .now = [] { return kNow; }});
        auto* button = control<QPushButton>(&page, "cal-new");
        ASSERT_NE(button, nullptr) << row.name;
        // The page itself is not shown, so isVisible would be false in every row. isVisibleTo
        // tells whether the button would appear if the page did.
        EXPECT_EQ(button->isVisibleTo(&page), row.shown) << row.name;
        // Lets the load end before the page and its session go out of scope.
        waitUntil([&] { return !page.loading(); });
    }

    useFixedClock();
    CalendarPage* page = open();
    ASSERT_NE(page, nullptr);
    control(page, "cal-new")->click();
    ASSERT_TRUE(waitUntil([&] { return router->depth() == 2; }));
    // The form gives back the created appointment.
    const int before = int(periodReads().size());
    // Popping with a Programare stands for a form that was saved; the page must answer with the
    // toast and another read.
    router->pop(std::any(Programare{.id = "p9", .titlu = "Nou"}));
    ASSERT_TRUE(waitUntil([&] { return toast() == "Programat; invitații au primit vestea"; }));
    EXPECT_TRUE(waitUntil([&] { return int(periodReads().size()) > before && !page->loading(); }));
}

// Keeps the registered route instead of calling useFixedClock, so it also covers how that route
// passes the group on. No check here depends on the date.
TEST_F(CalendarPageTest, TitlesAndGroupCalendars) {
    // Loads the user's groups first, so g1 can be titled with its name. The group g/9 is not among
    // them and gets the general title.
    run(groups->refresh());
    struct Row {
        const char* name;
        QString location;
        QString title;
        std::optional<QString> group;
        bool groupButton;
    };
    // The slash is escaped as %2F in the location and must be decoded on the way: the request is
    // expected to carry g/9.
    const std::vector<Row> rows{
        {"the user's calendar", "/calendar", "Calendar", std::nullopt, false},
        {"a group of the user", "/calendar?group=g1", "Calendar · Vecinii", "g1", true},
        {"a group not among the user's", "/calendar?group=g%2F9", "Calendarul grupului", "g/9",
         true},
    };
    for (const auto& row : rows) {
        CalendarPage* page = open(row.location);
        ASSERT_NE(page, nullptr) << row.name;
        auto* bar = page->findChild<TopBar*>();
        EXPECT_EQ(bar->title(), row.title) << row.name;
        EXPECT_EQ(control<QToolButton>(bar, "top-group") != nullptr, row.groupButton) << row.name;
        EXPECT_NE(control<QToolButton>(bar, "back"), nullptr) << row.name;
        EXPECT_NE(control<QToolButton>(bar, "top-home"), nullptr) << row.name;
        EXPECT_EQ(periodReads().last().queryValue("group"), row.group) << row.name;
        auto* help = bar->findChild<DocInfoButton*>();
        ASSERT_NE(help, nullptr) << row.name;
        EXPECT_EQ(help->title(), "Calendarul") << row.name;
    }
}

// Picking a date moves the page to that day and keeps the number of days. 5 September 2024 is a
// Thursday, so the week shown starts on Monday 2 September.
TEST_F(CalendarPageTest, DatePickerChoosesTheDay) {
    useFixedClock();
    CalendarPage* page = open();
    ASSERT_NE(page, nullptr);
    click(page, "cal-title");
    ASSERT_NE(page->picker(), nullptr);
    QCalendarWidget* calendar = page->picker()->calendar();
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 6, 12));
    // With the clock standing in 2024 the range runs from the first day of 2019 to the first day
    // of 2029, five years either way.
    EXPECT_EQ(calendar->minimumDate(), QDate(2019, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2029, 1, 1));
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    // Compared with Qt's own Romanian name, so the test doesn't rest on the exact wording of the
    // locale data.
    EXPECT_EQ(calendar->locale().monthName(3), QLocale(QLocale::Romanian).monthName(3));
    EXPECT_NE(page->picker()->findChild<QLabel*>("cal-picker-help"), nullptr);
    // Emitting the signal replaces a click on a date cell, whose position would depend on the
    // style.
    emit calendar->clicked(QDate(2024, 9, 5));
    waitUntil([page] { return !page->loading(); });
    EXPECT_EQ(page->day(), at(2024, 9, 5));
    EXPECT_EQ(page->first(), at(2024, 9, 2)); // the week view stays
    EXPECT_EQ(page->days(), 7);
}

// Draws a full week and saves it as a picture to look at. The pixels are not compared with
// anything; the test checks that all seven items were read and that the file was written.
TEST_F(CalendarPageTest, Screenshot) {
    useFixedClock();
    // Wraps item to give a readable title in place of the one made from the ref.
    const auto add = [this](const char* kind, const char* ref, const char* title, QDateTime s,
                            QDateTime e, Json extra = Json::object()) {
        Json j = item(kind, ref, s, e, std::move(extra));
        j["titlu"] = title;
        platform.calendar.addItem(j);
    };
    // The items bring different looks together: two overlapping events on Monday, a live item
    // around kNow, a vote and a festival that last for days, and an appointment of 20 minutes that
    // was answered with no.
    add("event", "e1", "Curățenie în parc", at(2024, 6, 10, 9), at(2024, 6, 10, 11));
    add("event", "e2", "Întâlnire cu primarul", at(2024, 6, 10, 10), at(2024, 6, 10, 12),
        {{"propus", true}});
    add("live", "l1", "Dezbatere buget", at(2024, 6, 12, 14, 30), at(2024, 6, 12, 16),
        {{"acum", true}});
    add("vote", "v1", "Bugetul participativ", at(2024, 6, 11), at(2024, 6, 14),
        {{"status", "paragraphs"}});
    add("prog", "p1", "Ședința lunară", at(2024, 6, 13, 18), at(2024, 6, 13, 19), {{"mine", true}});
    add("prog", "p2", "Atelier", at(2024, 6, 14, 8), at(2024, 6, 14, 8, 20), {{"raspuns", "nu"}});
    add("event", "e3", "Festivalul cartierului", at(2024, 6, 15), at(2024, 6, 17));
    router->resize(1280, 900);
    CalendarPage* page = open();
    ASSERT_NE(page, nullptr);
    // Checked before the picture is taken, since an item that was left out would be easy to
    // overlook in it.
    ASSERT_EQ(page->entries().size(), 7u);
    settle(50);

    // The variable chooses the output folder; unset and empty both lead to the folder under the
    // system's temporary path. mkpath creates missing parents and accepts a folder that already
    // exists.
    QString dir = qEnvironmentVariable("QUORVANE_TEST_OUT");
    if (dir.isEmpty()) dir = QDir::temp().filePath("quorvane-test-out");
    QDir().mkpath(dir);
    const QString file = QDir(dir).filePath("calendar-week.png");
    ASSERT_TRUE(router->grab().save(file));
    EXPECT_TRUE(QFile::exists(file));
}
