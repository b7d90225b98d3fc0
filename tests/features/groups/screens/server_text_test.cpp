#include "features/calls/calls_service.h"
#include "features/decisions/screens/decision_routes.h"
#include "features/decisions/screens/votes_routes.h"
#include "groups_screens_fixture.h"

using namespace quorvane;
using namespace quorvane::test;

namespace {

// What a hostile server or member would put in a title, a name or a text.
const QString kHostile = QStringLiteral("<h1 style='font-size:48px;color:red'>Mare</h1>");

// Ana leads "Vecinii" (g1) with Dan.
class ServerTextTest : public GroupsScreensFixture {
protected:
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        calls = std::make_unique<CallsService>(*session, *realtime);
        context.calls = calls.get();
        registerDecisionRoutes(*router, clock);
        registerVotesRoutes(*router, clock);
        ana = &signInAna();
        dan = &platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
        dan->displayName = "Dan";
        platform.groups.addGroup("g1", "Vecinii", ana->uid, "secondary");
        platform.groups.addMember("g1", dan->uid);
    }

    // The labels in sight (the top screen and open sheets) that show the text.
    QList<QLabel*> labelsShowing(const QString& text) const {
        QList<QLabel*> out;
        QWidget* window = router->window();
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->isVisibleTo(window) && l->text().contains(text)) out << l;
        return out;
    }

    void TearDown() override {
        GroupsScreensFixture::TearDown();
        calls.reset();
    }

    std::unique_ptr<CallsService> calls;
    fake::FakeUser* ana = nullptr;
    fake::FakeUser* dan = nullptr;
};

// Every screen of the group that shows the server's text, over the same data.
TEST_F(ServerTextTest, TitlesNamesAndTextsShowAsTypedOnEveryScreen) {
    Json& d = platform.groups.addDecision("g1", "d1", kHostile);
    d["status"] = "open";
    d["description"] = kHostile.toStdString();
    dan->displayName = kHostile;
    run(groups->refresh());
    struct Row {
        const char* name;
        const char* route;
        QStringList taps; // to reach the text
    };
    const Row rows[] = {
        {"DecisionScreen", "/groups/g1/votes/d1", {}},
        {"DeVotatBox", "/groups/g1", {}},
        {"VotesList", "/groups/g1/votes", {"vote-tab-initiatives", "vote-sub-initiatives-running"}},
        {"MembersScreen", "/groups/g1/members", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        router->go(QString::fromUtf8(row.route));
        for (const QString& key : row.taps) {
            ASSERT_TRUE(waitUntil([&] {
                flush();
                return shows(key);
            })) << key.toStdString();
            click(key);
        }
        ASSERT_TRUE(waitUntil([&] {
            flush();
            return !labelsShowing(kHostile).isEmpty();
        }));
        for (QLabel* l : labelsShowing(kHostile))
            EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
    }
}

} // namespace
