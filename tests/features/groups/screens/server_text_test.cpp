/*
 * Seeds a fake platform with one HTML string as title, name, description, message, field label and
 * notice, then opens one screen after another and checks that the labels containing it use the
 * plain-text format. The records go in before the groups are refreshed, and a table of rows then
 * drives the same router to each screen. A row navigates first, makes its taps, runs its extra
 * opening step, waits for the text and only then inspects the labels. A new screen that shows
 * server text needs a row here, plus seeded data that reaches it.
 */
#include "decision_screens_fixture.h"
#include "features/calendar/cal_item.h"
#include "features/calendar/screens/cal_item_sheet.h"
#include "ui/shell/notifications_screen.h"

#include <functional>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// What a hostile server or member would put in a title, a name or a text.
const QString kHostile = QStringLiteral("<h1 style='font-size:48px;color:red'>Mare</h1>");

// Ana leads "Vecinii" (g1) with Dan.
class ServerTextTest : public DecisionScreensFixture {
protected:
    void SetUp() override {
        DecisionScreensFixture::SetUp();
        // The Notifications row below navigates to /inbox, so this route has to exist before the
        // test body runs.
        router->addRoute(routeRow("/inbox", "Anunțuri"),
                         [this](const RouteMatch&) { return new NotificationsScreen(*session); });
        dan->displayName = "Dan";
    }

    // The labels in sight (the top screen and open sheets) that show the text.
    QList<QLabel*> labelsShowing(const QString& text) const {
        QList<QLabel*> out;
        QWidget* window = router->window();
        // QLabel::text() returns the source string even when the label renders it as markup, so a
        // label that interprets the tags is still found here and then judged by its format.
        // isVisibleTo leaves out labels on hidden pages within the window.
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->isVisibleTo(window) && l->text().contains(text)) out << l;
        return out;
    }
};

// Every screen of the group that shows the server's text, over the same data.
TEST_F(ServerTextTest, TitlesNamesAndTextsShowAsTypedOnEveryScreen) {
    // The call returns a reference, so the status and description are written into the decision
    // itself, ahead of the refresh.
    Json& d = platform.groups.addDecision("g1", "d1", kHostile);
    d["status"] = "open";
    d["description"] = kHostile.toStdString();
    dan->displayName = kHostile;
    platform.groups.drafting("d1").messages =
        Json::array({{{"id", 1},
                      {"user", {{"uid", dan->uid.toStdString()}, {"name", kHostile.toStdString()}}},
                      {"text", kHostile.toStdString()},
                      {"at", "2024-06-13T09:00:00Z"}}});
    // Id 6 ties this type to the field definition below through typeId, and event with rally
    // matches the query of the Composer row's route. The field's label is what carries the markup
    // onto that screen.
    platform.groups.proposalTypes = Json::array({{{"id", 6},
                                                  {"categorie", "evenimente"},
                                                  {"kind", "event"},
                                                  {"subkind", "rally"},
                                                  {"label", "rally"},
                                                  {"activ", true}}});
    platform.groups.fieldDefs = Json::array({{{"id", 1},
                                              {"typeId", 6},
                                              {"field", "titlu"},
                                              {"label", kHostile.toStdString()},
                                              {"type", "text"},
                                              {"required", true}}});
    platform.notifications.add(ana->uid, {{"type", "live_started"},
                                          {"title", kHostile.toStdString()},
                                          {"body", kHostile.toStdString()}});
    // The sheet takes its item as an argument, so the text is put straight into the item rather
    // than into the platform.
    const CalItem calItem = CalItem::fromJson({{"kind", "vote"},
                                               {"ref", "d1"},
                                               {"groupId", "g1"},
                                               {"grup", kHostile.toStdString()},
                                               {"titlu", kHostile.toStdString()},
                                               {"start", "2024-06-13T09:00:00Z"},
                                               {"end", "2024-06-13T10:30:00Z"}});
    run(groups->refresh());
    struct Row {
        const char* name;
        const char* route;
        QStringList taps;                // to reach the text
        const char* ready = "";          // shows once all the text is in
        std::function<void()> open = {}; // for what no route or tap reaches
    };
    const Row rows[] = {
        {"DecisionScreen", "/groups/g1/votes/d1", {}},
        {"DeVotatBox", "/groups/g1", {}},
        {"VotesList", "/groups/g1/votes", {"vote-tab-initiatives", "vote-sub-initiatives-running"}},
        {"MembersScreen", "/groups/g1/members", {}},
        {"InitiativeChat", "/groups/g1/votes/d1", {"initiative-chat"}, "initiative-chat-body"},
        {"Composer", "/groups/g1/votes/new?kind=event&sub=rally", {}, "prop-title"},
        {"Notifications", "/inbox", {}, "notice-1"},
        {"CalendarItemSheet",
         "/groups/g1",
         {},
         "cal-sheet-title",
         [&] { showCalItem(router->topScreen(), calItem); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        router->go(QString::fromUtf8(row.route));
        for (const QString& key : row.taps) {
            // A tap target may appear only after data arrives, so each key is awaited before its
            // click. A timeout here ends the whole test, and the later rows do not run.
            ASSERT_TRUE(waitUntil([&] {
                flush();
                return shows(key);
            })) << key.toStdString();
            click(key);
        }
        if (row.open) row.open();
        const QString ready = QString::fromUtf8(row.ready);
        // Without a ready key, the first matching label ends the wait. The calendar row needs one:
        // its route /groups/g1 already shows the text, as the DeVotatBox row expects, so the wait
        // could end before the sheet is up.
        ASSERT_TRUE(waitUntil([&] {
            flush();
            return (ready.isEmpty() || shows(ready)) && !labelsShowing(kHostile).isEmpty();
        }));
        // QLabel defaults to Qt::AutoText, which renders a string that looks like HTML as rich
        // text, so each label has to set PlainText explicitly.
        for (QLabel* l : labelsShowing(kHostile))
            EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
    }
}

} // namespace
