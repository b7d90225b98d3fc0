/*
 * Drives the participants-and-chat drawer in two settings: over a bare widget, and opened from the
 * live page on a router. In the first, messages are handed straight to the session and followed by
 * its changed() signal, so the drawer's state can be read right after, while what the session
 * sends goes to the fake server and has to be awaited. Polling runs on a manual clock that the
 * tests advance by hand. To show that nothing was sent, a test sends a chat line afterwards and
 * waits for that line, which relies on messages arriving in the order they were sent.
 */
#include "core/live_records.h"
#include "features/live/screens/chat_drawer.h"
#include "features/live/screens/live_bar.h"
#include "features/live/screens/live_body.h"
#include "features/live/screens/live_routes.h"
#include "features/live/screens/live_screen.h"
#include "live_room_fixture.h"
#include "router_fixture.h"
#include "ui/kit/big_button.h"
#include "ui/kit/sheet.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// The sender is fixed to Bea, so the drawer's line is the text behind her name: chatMessage(42,
// "ultimul") is read back as "Bea: ultimul".
Json chatMessage(int id, const QString& text) {
    return Json{
        {"type", "chat"}, {"id", id}, {"userId", 7}, {"name", "Bea"}, {"text", text.toStdString()}};
}

// ---- the drawer over a plain page ----

// Ana watches "live-1"; the drawer lies over a shown page on the test's clock.
class ChatDrawerTest : public LiveRoomFixture {
protected:
    void SetUp() override {
        LiveRoomFixture::SetUp();
        // The height has to stay well below what forty chat lines take up: the scrolling tests
        // wait for a scroll range above 0 and would time out on a page that shows the whole chat.
        page.resize(900, 640);
        page.show();
        join(false);
    }
    // The drawer was built on the session and the clock, so it goes before the base fixture is
    // torn down. If it has already been destroyed, the QPointer yields null and the delete does
    // nothing.
    void TearDown() override {
        delete drawer.data();
        LiveRoomFixture::TearDown();
    }

    // Opens the drawer and lets the server's answer to its first ask land
    // (the list is emptied first, so the answer shows).
    ParticipantsChatDrawer& open() {
        deliver(Json{{"type", "participants"}, {"items", Json::array()}});
        drawer = new ParticipantsChatDrawer(*live, clock, &page);
        // Without this wait the answer could land later and replace a participant list that a test
        // delivers right after open().
        EXPECT_TRUE(waitUntil([&] { return !live->participants().isEmpty(); }));
        return *drawer;
    }
    // As the session's queue does, a notification after each message.
    void deliver(const Json& message) {
        // The handler runs to its end before the signal goes out, so whatever listens to changed()
        // reads the updated state.
        run(live->handle(message));
        emit live->changed();
    }
    // A running total, not a count since the last call: the polling test reads 1, 1, 2, 3 and 3
    // from it.
    int asked() const { return int(platform.server.receivedOfType("getParticipants").size()); }
    // Everything sent before it has reached the server once this has.
    void roundTrip(const QString& marker) {
        // The search below covers every chat message received so far, so a marker has to be new
        // within its test; a repeated one would match the earlier message at once and prove
        // nothing.
        live->sendChat(marker);
        ASSERT_TRUE(waitUntil([&] {
            for (const Json& m : platform.server.receivedOfType("chat"))
                if (m.value("text", std::string()) == marker.toStdString()) return true;
            return false;
        }));
    }
    // The newest line lies wholly inside the chat's visible area.
    static bool newestShown(const ParticipantsChatDrawer& d) {
        const int n = int(d.chatLines().size());
        QLabel* last = d.chatColumn()->line(n - 1);
        QWidget* view = d.chatScroll()->viewport();
        if (!last) return false;
        // The label's rectangle is moved into the viewport's coordinates. contains() wants it
        // entirely inside, so a line cut off at the edge counts as not shown.
        const QRect at(last->mapTo(view, QPoint(0, 0)), last->size());
        return view->rect().contains(at);
    }

    QWidget page;
    // Becomes null by itself when the drawer is destroyed, so a test can still ask about the
    // drawer after it has closed.
    QPointer<ParticipantsChatDrawer> drawer;
};

// The rules rank creator, on stage, relaying, own entry, plain name. Each of the first three rows
// also meets the rule after its own, so swapping two neighbouring rules would change a label; the
// moderator row shows that this role gets no mark.
TEST_F(ChatDrawerTest, EachParticipantReadsAsTheFirstRuleThatHolds) {
    ParticipantsChatDrawer& d = open();
    const qint64 ana = me->id;
    struct Row {
        const char* name;
        Json participant;
        const char* label;
    };
    const std::vector<Row> rows{
        {"the creator, even on stage and relaying",
         {{"userId", 100},
          {"name", "Dan"},
          {"role", "creator"},
          {"onStage", true},
          {"children", 3}},
         "Principal"},
        {"a speaker who relays",
         {{"userId", 7}, {"name", "Bea"}, {"onStage", true}, {"children", 2}},
         "Bea (speaker)"},
        {"one's own entry that relays",
         {{"userId", ana}, {"name", "Ana"}, {"children", 2}},
         "Ana (releu 2)"},
        {"one's own entry", {{"userId", ana}, {"name", "Ana"}}, "You"},
        {"a moderator who only watches",
         {{"userId", 9}, {"name", "Cip"}, {"role", "moderator"}},
         "Cip"},
    };
    Json items = Json::array();
    for (const Row& r : rows)
        items.push_back(r.participant);
    deliver(Json{{"type", "participants"}, {"items", items}});
    const QStringList lines = d.participantLines();
    // This stops the test on a mismatch, because the loop below indexes lines by row and would run
    // past the end of a shorter list.
    ASSERT_EQ(lines.size(), int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(lines[int(i)], QString::fromUtf8("• ") + QString::fromUtf8(rows[i].label))
            << rows[i].name;
}

TEST_F(ChatDrawerTest, TheChatIsAnchoredAtTheNewestMessage) {
    // These messages arrive before the drawer exists, so it has to take them from the session's
    // history as it is built.
    for (int i = 1; i <= 40; ++i)
        deliver(chatMessage(i, QStringLiteral("mesajul %1").arg(i)));
    // Text that looks like markup has to appear with its tags: a QLabel left to detect the format
    // itself would show the word in bold and swallow them.
    deliver(chatMessage(41, "<b>gros</b>"));
    ParticipantsChatDrawer& d = open();
    QStringList expected;
    for (int i = 1; i <= 40; ++i)
        expected << QStringLiteral("Bea: mesajul %1").arg(i);
    expected << "Bea: <b>gros</b>";
    EXPECT_EQ(d.chatLines(), expected);
    EXPECT_EQ(d.chatColumn()->line(40)->textFormat(), Qt::PlainText);
    QScrollBar* bar = d.chatScroll()->verticalScrollBar();
    // The scroll range stays 0 until the lines have been laid out, so the position is polled
    // rather than read once.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && newestShown(d); }))
        << "the newest message is in sight when the drawer opens";
    // The heading scrolls with the messages, above the oldest one.
    auto* heading = d.chatScroll()->widget()->findChild<QLabel*>();
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), "Chat live");
    // Both positions are taken relative to the scrolled widget, so the comparison holds wherever
    // the bar stands.
    EXPECT_LT(heading->mapTo(d.chatScroll()->widget(), QPoint(0, 0)).y(),
              d.chatColumn()->line(0)->mapTo(d.chatScroll()->widget(), QPoint(0, 0)).y());

    deliver(chatMessage(42, "ultimul"));
    EXPECT_EQ(d.chatLines().last(), "Bea: ultimul");
    EXPECT_TRUE(waitUntil([&] { return newestShown(d); })) << "followed while at the bottom";

    // Scrolled up to read, the user is left where they are.
    bar->setValue(0);
    // Growth of the range is the sign that the new line has been laid out. Checking the value
    // before that would pass even if the drawer jumped to the bottom a moment later.
    const int before = bar->maximum();
    deliver(chatMessage(43, "încă unul"));
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > before; }));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(newestShown(d));
}

TEST_F(ChatDrawerTest, SubmittingClearsTheFieldAndSendsOnlyRealText) {
    ParticipantsChatDrawer& d = open();
    QLineEdit* field = d.field();
    EXPECT_EQ(field->placeholderText(), "Scrie mesaj...");
    // Blank input is cleared from the field like a real message, yet nothing goes out for it.
    QTest::keyClicks(field, "   ");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(field->text().isEmpty());
    QTest::keyClicks(field, "  salut  ");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(field->text().isEmpty());
    // The blank line was submitted first, so had it been sent, it would be at the server before
    // this one and the count below would be 2.
    ASSERT_TRUE(waitUntil([&] { return !platform.server.receivedOfType("chat").isEmpty(); }));
    const QList<Json> sent = platform.server.receivedOfType("chat");
    ASSERT_EQ(sent.size(), 1) << "the blank line sent nothing";
    // The spaces around the word are gone: "  salut  " was typed and "salut" arrives.
    EXPECT_EQ(sent[0].value("text", std::string()), "salut");
}

TEST_F(ChatDrawerTest, TheFieldIsClosedWhileMutedAndKeepsWhatWasTyped) {
    ParticipantsChatDrawer& d = open();
    // The field is fetched once and used after both notifications, so muting has to switch this
    // same widget off and on instead of replacing it.
    QLineEdit* field = d.field();
    EXPECT_TRUE(field->isEnabled());
    QTest::keyClicks(field, "pe jum");
    deliver(Json{{"type", "chatMuted"}, {"muted", true}});
    EXPECT_FALSE(field->isEnabled());
    deliver(Json{{"type", "chatMuted"}, {"muted", false}});
    EXPECT_TRUE(field->isEnabled());
    EXPECT_EQ(field->text(), "pe jum");
}

TEST_F(ChatDrawerTest, TypedTextFocusAndScrollSurviveNotifications) {
    for (int i = 1; i <= 40; ++i)
        deliver(chatMessage(i, QStringLiteral("m%1").arg(i)));
    ParticipantsChatDrawer& d = open();
    QLineEdit* field = d.field();
    QScrollBar* bar = d.chatScroll()->verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && newestShown(d); }));
    // Halfway down, both a reset to the top and a jump to the newest line would change the value.
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    field->setFocus();
    QTest::keyClicks(field, "Buna seara");
    // Not the end of the ten typed characters: QLineEdit::setText() puts the cursor at the end, so
    // writing the same text back would show up as 10 instead of 4.
    field->setCursorPosition(4);
    const QLabel* firstPerson = nullptr;
    for (int round = 0; round < 3; ++round) {
        // The second name differs in each round (Cip 0, Cip 1, Cip 2), so the drawer has real
        // changes to draw and cannot pass by skipping equal lists.
        deliver(Json{
            {"type", "participants"},
            {"items",
             Json::array(
                 {{{"userId", 7}, {"name", "Bea"}},
                  {{"userId", 8}, {"name", QStringLiteral("Cip %1").arg(round).toStdString()}}})}});
        deliver(Json{{"type", "viewers"}, {"count", 10 + round}});
        settle();
        // Remembered in the first round, once the delivered list is drawn; the two later rounds
        // must leave this label object in place.
        if (!firstPerson) firstPerson = d.findChild<DrawerLines*>("drawer-people")->line(0);
    }
    EXPECT_EQ(d.participantLines(), (QStringList{"• Bea", "• Cip 2"}));
    EXPECT_EQ(d.findChild<DrawerLines*>("drawer-people")->line(0), firstPerson)
        << "lines are updated in place";
    EXPECT_EQ(d.field(), field);
    EXPECT_EQ(field->text(), "Buna seara");
    EXPECT_EQ(field->cursorPosition(), 4);
    EXPECT_EQ(page.focusWidget(), field);
    EXPECT_EQ(bar->value(), scrolled);
}

TEST_F(ChatDrawerTest, ItAsksForTheParticipantsEveryFourSecondsWhileOpen) {
    open();
    EXPECT_EQ(asked(), 1) << "once as it opens";
    clock.advance(3000);
    // Any ask sent during those 3000 ms would reach the server before the marker, so the count
    // read next is final.
    roundTrip("a");
    EXPECT_EQ(asked(), 1);
    // 3000 and 1000 make the full 4000 ms; the next ask falls due after another 4000.
    clock.advance(1000);
    EXPECT_TRUE(waitUntil([&] { return asked() == 2; }));
    clock.advance(4000);
    EXPECT_TRUE(waitUntil([&] { return asked() == 3; }));
    drawer->dismiss();
    EXPECT_FALSE(drawer->isVisible());
    // Three full intervals, enough for three more asks if the timer were still running.
    clock.advance(12000);
    roundTrip("b");
    EXPECT_EQ(asked(), 3) << "the timer stopped with the drawer";
}

TEST_F(ChatDrawerTest, ItClosesWhenTheLiveEnds) {
    open();
    // The spy is attached before the message, since deliver() closes the drawer before it returns
    // and the count is read without waiting.
    QSignalSpy closed(drawer.data(), &ParticipantsChatDrawer::closed);
    deliver(Json{{"type", "liveEnded"}});
    EXPECT_EQ(closed.size(), 1);
    // Holds whether the drawer is merely hidden or already destroyed.
    EXPECT_FALSE(drawer && drawer->isVisible());
}

// ---- on the live page ----

// The live page on a router: Ana watches Dan's "live-1" with the controls shown.
class DrawerPageTest : public RouterFixture {
protected:
    void SetUp() override {
        RouterFixture::SetUp();
        signIn("ana");
        run(session->refreshMe());
        fake::FakeUser& dan = platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
        dan.displayName = "Dan";
        run(StageLayouts::load());
        // The pages get pointers to this fixture's own members, so the members must outlive every
        // session built from them; TearDown waits for that.
        context.live = [this] {
            LivePlatform p;
            p.stack = &stack;
            p.audio = &audio;
            p.probe = &probe;
            p.keeper = &keeper;
            return p;
        };
        // The routes receive the manual clock, which is how advancing it reaches the drawer's
        // polling.
        registerLiveRoutes(*router, clock);
        platform.lives.lives.clear();
        Json& live = platform.lives.addLive("", "Ședința", dan, 3);
        // The id is overwritten to match the path that joined() pushes.
        live["id"] = "live-1";
        live["status"] = "LIVE";
    }
    // Leaves the live page and waits until no live screen remains and the keeper has no children,
    // so that nothing still uses the stack, audio or probe when the base fixture is torn down.
    void TearDown() override {
        if (router) {
            router->go("/home");
            waitUntil([&] {
                flush();
                return router->findChildren<LiveScreen*>().isEmpty() && keeper.children().isEmpty();
            });
        }
        RouterFixture::TearDown();
    }

    // Null while another kind of screen is on top; joined() counts on that as it waits.
    LiveScreen* page() const { return qobject_cast<LiveScreen*>(router->topScreen()); }
    // Throws instead of using ASSERT, which googletest allows only in functions returning void.
    // After the join it toggles the bar and rebuilds the body at once, so callers find the buttons
    // without waiting.
    LiveSession& joined() {
        router->push("/live/live-1");
        if (!waitUntil([&] {
                return page() && page()->session() && page()->session()->joined() &&
                       page()->session()->engine();
            }))
            throw std::runtime_error("the live page did not join");
        LiveSession& s = *page()->session();
        s.toggleBar();
        page()->body()->rebuild();
        return s;
    }
    QToolButton* drawerButton() const { return page()->findChild<QToolButton*>("live-drawer"); }
    // The drawers still shown over the page.
    int shownDrawers() const {
        // A closed drawer can remain a child of the page until its deletion is carried out, so
        // those already closing are left out of the count.
        int n = 0;
        for (auto* d : page()->findChildren<ParticipantsChatDrawer*>())
            if (!d->closing()) ++n;
        return n;
    }
    // Looks through the sheets open over the router by object name; null means that no open sheet
    // has the part.
    QWidget* sheetPart(const char* key) const {
        for (Sheet* sheet : Sheet::openOver(router.get()))
            if (auto* w = sheet->findChild<QWidget*>(key)) return w;
        return nullptr;
    }

    rtc::fake::FakeRtcStack stack;
    AudioRecording audio{stack};
    LaptopProbe probe;
    ManualTimers clock;
    QObject keeper;
};

TEST_F(DrawerPageTest, TheButtonOpensItOverTheRightEdgeAndEachWayClosesIt) {
    joined();
    QToolButton* button = drawerButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisibleTo(page()));

    const auto openIt = [&] {
        button->click();
        ASSERT_NE(page()->drawer(), nullptr);
        ASSERT_TRUE(page()->drawer()->isVisible());
    };
    // The button takes the focus before the drawer opens, so that there is a known place for it to
    // return to on closing.
    button->setFocus();
    openIt();
    const QRect at = page()->drawer()->geometry();
    EXPECT_EQ(at.width(), ParticipantsChatDrawer::kWidth);
    EXPECT_EQ(at.right(), page()->rect().right());
    EXPECT_EQ(at.height(), page()->height());
    EXPECT_EQ(page()->window()->focusWidget(), page()->drawer()->field());

    // The button again, which has the focus back.
    button->click();
    EXPECT_EQ(page()->drawer(), nullptr);
    EXPECT_EQ(shownDrawers(), 0);
    EXPECT_EQ(page()->window()->focusWidget(), button);

    // Escape from the drawer's field, and from a control of the page under it.
    for (QWidget* from : std::initializer_list<QWidget*>{nullptr, button}) {
        openIt();
        // A null entry stands for the drawer's field, which can be fetched only after openIt() has
        // created the drawer.
        QTest::keyClick(from ? from : page()->drawer()->field(), Qt::Key_Escape);
        EXPECT_EQ(page()->drawer(), nullptr);
        EXPECT_EQ(page(), router->topScreen()) << "the page itself stays";
    }

    // A press inside keeps it; one outside closes it and goes no further, so
    // a press on the button does not open it again.
    openIt();
    QTest::mouseClick(page()->drawer()->chatScroll()->viewport(), Qt::LeftButton);
    EXPECT_NE(page()->drawer(), nullptr);
    // The point is near the left edge of the picture, clear of the drawer on the right.
    QTest::mouseClick(page()->body()->picture(), Qt::LeftButton, {}, QPoint(20, 300));
    EXPECT_EQ(page()->drawer(), nullptr);
    openIt();
    // A real mouse press, unlike click() above, which calls the button directly. If the press were
    // passed on after closing the drawer, the button would open a new one and the next check would
    // fail.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(page()->drawer(), nullptr);
    flush();
    EXPECT_EQ(shownDrawers(), 0);
    EXPECT_TRUE(page()->findChildren<ParticipantsChatDrawer*>().isEmpty());
}

TEST_F(DrawerPageTest, ItPollsOnThePagesClockAndStopsWhenClosed) {
    LiveSession& s = joined();
    const auto asked = [&] { return platform.server.receivedOfType("getParticipants").size(); };
    drawerButton()->click();
    ASSERT_TRUE(waitUntil([&] { return asked() == 1; }));
    clock.advance(ParticipantsChatDrawer::kPollMs);
    EXPECT_TRUE(waitUntil([&] { return asked() == 2; }));
    // The second click on the button closes the drawer, so the three intervals that follow must
    // add no ask.
    drawerButton()->click();
    clock.advance(3 * ParticipantsChatDrawer::kPollMs);
    s.sendChat("gata");
    ASSERT_TRUE(waitUntil([&] { return !platform.server.receivedOfType("chat").isEmpty(); }));
    EXPECT_EQ(asked(), 2);
}

TEST_F(DrawerPageTest, TheSpeakerRequestSheetSendsOnlyWhenAsked) {
    LiveSession& s = joined();
    LiveBar& bar = *page()->body()->bar();
    ASSERT_EQ(bar.role(), LiveBar::Role::spectator);
    const auto raised = [&] { return platform.server.receivedOfType("raiseHand").size(); };

    bar.button("request-btn")->click();
    ASSERT_TRUE(waitUntil([&] { return sheetPart("speaker-request-sheet") != nullptr; }));
    QStringList texts;
    // The complete list of labels is compared in order, so an added or dropped text fails as well
    // as a changed one.
    for (auto* label : sheetPart("speaker-request-sheet")->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_EQ(texts, (QStringList{
                         "Rol speaker audio",
                         QString::fromUtf8("cerere și aprobare"),
                         QString::fromUtf8("Ceri acces ca speaker audio.\nServerul poate "
                                           "accepta, pune în coadă sau respinge cererea."),
                     }));
    auto* send = qobject_cast<BigButton*>(sheetPart("send-request"));
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->label(), "Trimite cererea");
    auto* cancel = qobject_cast<BigButton*>(sheetPart("speaker-request-cancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->label(), QString::fromUtf8("Renunță"));

    cancel->click();
    EXPECT_TRUE(Sheet::openOver(router.get()).isEmpty());
    // Sent after cancelling: once it arrives, a hand raised by the cancelled sheet would have
    // arrived too.
    s.sendChat("nimic");
    ASSERT_TRUE(waitUntil([&] { return !platform.server.receivedOfType("chat").isEmpty(); }));
    EXPECT_EQ(raised(), 0);

    bar.button("request-btn")->click();
    ASSERT_TRUE(waitUntil([&] { return sheetPart("send-request") != nullptr; }));
    qobject_cast<QAbstractButton*>(sheetPart("send-request"))->click();
    EXPECT_TRUE(Sheet::openOver(router.get()).isEmpty());
    EXPECT_TRUE(waitUntil([&] { return raised() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return s.requestState() == "pending"; }));
}

} // namespace
