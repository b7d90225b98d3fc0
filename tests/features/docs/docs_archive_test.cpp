/*
 * Drives the archive screen through the router against the fake platform, then checks the user's
 * info lines that docsTreeInfo() builds from a group and an optional sync result. For the screen,
 * the fixture stacks a StoreClient on the session and a DocsService on that, and hands the service
 * to the router's context; a test then navigates, waits for the frame to reach a state and reads
 * rows or labels. The info test needs no router or node: it turns the built views into widgets and
 * compares their plain text.
 */
#include "features/docs/docs_service.h"
#include "features/docs/screens/docs_archive_screen.h"
#include "features/storage/store_client.h"
#include "ui/kit/info_line.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTextDocument>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class DocsArchiveTest : public RouterFixture {
protected:
    // Built from the bottom up: the store needs the session, the service needs the store, and
    // context.docs is a plain pointer that must be set before a test opens the screen. The group
    // is added under the signed-in user's uid, which makes her a member of it.
    void SetUp() override {
        RouterFixture::SetUp();
        fake::FakeUser& ana = signInWith();
        platform.docs.addGroup("g1", "Cartierul Florilor", ana.uid);
        store = std::make_unique<StoreClient>(*session);
        docs = std::make_unique<DocsService>(*store);
        context.docs = docs.get();
        registerDocsArchiveRoute(*router);
    }
    // The base goes first, while the service behind context.docs still exists. The service is then
    // freed before the store it was built on.
    void TearDown() override {
        RouterFixture::TearDown();
        docs.reset();
        store.reset();
    }
    // Null while another kind of screen is on top, so the waits test it before using it.
    DocsArchiveScreen* screen() const {
        return qobject_cast<DocsArchiveScreen*>(router->topScreen());
    }
    bool settledIn(ScreenFrame::State state) {
        return waitUntil([&] { return screen() && screen()->frame()->state() == state; });
    }
    // Counts the listing requests the node received, which tells a fresh load from rows that were
    // merely kept.
    int archiveLoads() const {
        return int(platform.storage.node.requestsTo("GET", "/api/docs/groups/g1/archive").size());
    }
    QString text(const char* key) const {
        auto* l = router->topScreen()->findChild<QLabel*>(key);
        return l ? l->text() : QString("<none>");
    }

    std::unique_ptr<StoreClient> store;
    std::unique_ptr<DocsService> docs;
};

} // namespace

TEST_F(DocsArchiveTest, ListsTheArchivedTopicsAndReloadsOnReturn) {
    platform.docs.addTopic("g1", "t1", "Buget curent");
    platform.docs.addTopic("g1", "t2", "Buget 2025").archived = true;
    platform.docs.addTopic("g1", "t3", "<b>Statut</b> vechi").archived = true;
    router->go("/groups/g1/docs/archive");
    ASSERT_TRUE(settledIn(ScreenFrame::State::content));
    EXPECT_EQ(screen()->rows()->keys(), (QStringList{"topic-t2", "topic-t3"}));
    auto* row = qobject_cast<QAbstractButton*>(screen()->rows()->row("topic-t3"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->accessibleName(), "topic-t3");
    // The tags in the name must come through as plain characters. The expected date takes the same
    // step to local time as the screen, so the check holds in any time zone.
    EXPECT_EQ(row->accessibleDescription(),
              "<b>Statut</b> vechi, modificat ultima oară: " +
                  QDateTime::fromString("2026-12-01T10:00:00Z", Qt::ISODate)
                      .toLocalTime()
                      .toString("dd.MM.yyyy"));
    EXPECT_EQ(archiveLoads(), 1);

    row->click();
    ASSERT_TRUE(waitUntil([&] { return router->location() == "/docs/topics/t3"; }));
    // Changed on the platform alone; the row can vanish from the screen only through a new load
    // after pop().
    platform.docs.topic("t2")->archived = false; // restored on its topic screen
    ASSERT_TRUE(router->pop());
    // Waits for the keys and not for the content state, which the old rows would already satisfy.
    ASSERT_TRUE(
        waitUntil([&] { return screen() && screen()->rows()->keys() == QStringList{"topic-t3"}; }));
    EXPECT_EQ(archiveLoads(), 2);
}

// Opens the screen three times with different replies. Going to /home in between leaves the
// archive, so the next visit loads it again.
TEST_F(DocsArchiveTest, EmptyFailedAndUnreadableDates) {
    router->go("/groups/g1/docs/archive");
    ASSERT_TRUE(settledIn(ScreenFrame::State::empty));
    EXPECT_EQ(text("docs-archive-empty"), "Niciun topic arhivat.");

    router->go("/home");
    platform.storage.node.setReply("GET", "/api/docs/groups/g1/archive",
                                   fake::Reply::error(403, "Nu ești membru."));
    router->go("/groups/g1/docs/archive");
    ASSERT_TRUE(settledIn(ScreenFrame::State::failure));
    EXPECT_EQ(text("docs-archive-error"), "Nu ești membru.");

    router->go("/home");
    // "ieri" can't be read as a date. The topic is still listed, with nothing after the label, and
    // the rest of the screen is unaffected.
    platform.storage.node.setReply(
        "GET", "/api/docs/groups/g1/archive",
        fake::Reply::json({{"topics", Json::array({{{"id", "t9"},
                                                    {"groupId", "g1"},
                                                    {"name", "Vechi"},
                                                    {"updatedAt", "ieri"},
                                                    {"docs", 4}}})}}));
    router->go("/groups/g1/docs/archive");
    ASSERT_TRUE(settledIn(ScreenFrame::State::content));
    auto* row = screen()->rows()->row("topic-t9");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->accessibleDescription(), "Vechi, modificat ultima oară: ");
}

namespace {

struct InfoRow {
    const char* name;
    DocMember me;
    std::optional<DocsCopyResult> summary;
    std::optional<QString> roles;    // the "Rolurile mele" value; none: no line
    std::optional<QString> onDevice; // the "Pe acest aparat" value; none: no line
};

// The label and value of each line, as plain text.
QStringList linesOf(const QList<InfoView>& views) {
    QStringList out;
    // The widgets have no parent here, so the loop owns them and deletes each one, also those that
    // are not an InfoLine.
    for (QWidget* w : makeViews(views)) {
        if (auto* line = qobject_cast<InfoLine*>(w)) {
            // The line's text is HTML; passing it through a document strips the markup and
            // resolves entities.
            QTextDocument doc;
            doc.setHtml(line->text());
            out << doc.toPlainText();
        }
        delete w;
    }
    return out;
}

} // namespace

// Lines are compared as an ordered list, so a missing, extra or misplaced one fails. 1536 bytes
// read as 1.5 KB and 3 * 1048576 as 3.0 MB; the member's code is shown behind the group's, as in
// G7-DAN1.
TEST(DocsTreeInfo, TheUsersDataInTheGroup) {
    DocMember plain{"u2", "Dan", "DAN1", false, false, false};
    DocMember leader{"u1", "Ana", "ANA1", true, true, false};
    const std::vector<InfoRow> rows{
        {"a member with no role, no sync", plain, std::nullopt, std::nullopt, std::nullopt},
        {"the leader marked creator", leader, std::nullopt, "șef, creator", std::nullopt},
        {"after a sync", plain, DocsCopyResult{3 * 1048576, 2, 5}, std::nullopt,
         "2 din 5 documente (3.0 MB)"},
    };
    for (const InfoRow& row : rows) {
        SCOPED_TRACE(row.name);
        DocGroup group;
        group.code = "G7";
        group.quotaMb = 100;
        group.usedBytes = 1536;
        group.me = row.me;
        QStringList expected{"Grupul: G7", "Codul meu: G7-" + row.me.code};
        if (row.roles) expected << "Rolurile mele: " + *row.roles;
        expected << "Spațiu: 1.5 KB din 100 MB";
        if (row.onDevice) expected << "Pe acest aparat: " + *row.onDevice;
        EXPECT_EQ(linesOf(docsTreeInfo(group, row.summary)), expected);
    }
}
