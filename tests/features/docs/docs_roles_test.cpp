/*
 * Tests the reading of a storage quota and the sheet where a group's leader sets roles and that
 * quota. The fixture enters the same people in the groups data and in the documents data, with
 * deliberate gaps, since the sheet combines the two. A test opens the sheet over a real window,
 * works its widgets by object name, and then inspects the PUT requests that reached the storage
 * node. Saving sends the roles, then the quota if it changed, and then closes; a refusal on the
 * way leaves the sheet open.
 */
#include "docs_fixture.h"
#include "shown_toast.h"

#include "features/docs/doc_quota.h"
#include "features/docs/docs_service.h"
#include "features/docs/screens/docs_roles_sheet.h"
#include "features/groups/groups_service.h"
#include "features/signaling/realtime.h"
#include "ui/kit/big_button.h"
#include "ui/kit/sheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace quorvane;
using namespace quorvane::test;

namespace {

struct QuotaRow {
    const char* name;
    QString text;
    // Empty when the text must be refused. Zero cannot play that part, since 0 is a valid quota.
    std::optional<qint64> mb;
};

// The upper bound comes from counting in bytes: (2^43 - 1) * 2^20 is 2^63 - 2^20 and fits a
// qint64, while 2^43 * 2^20 is 2^63, one more than the largest value. Signs are refused even
// before a valid number, and only ASCII digits count, although Unicode has others.
TEST(DocQuota, OnlyAWholeNumberOfMegabytesWithinSixtyFourBitsOfBytes) {
    const std::vector<QuotaRow> rows{
        {"zero", "0", 0},
        {"a number", "250", 250},
        {"blanks around it", "  42 ", 42},
        {"leading zeros", "007", 7},
        {"2^43 - 1", "8796093022207", kMaxQuotaMb},
        {"2^43", "8796093022208", std::nullopt},
        {"far beyond 64 bits", "99999999999999999999999", std::nullopt},
        {"-1", "-1", std::nullopt},
        {"a plus sign", "+5", std::nullopt},
        {"empty", "", std::nullopt},
        {"blanks only", "   ", std::nullopt},
        {"letters", "mult", std::nullopt},
        {"a decimal number", "1.5", std::nullopt},
        {"a decimal comma", "1,5", std::nullopt},
        {"a blank inside", "1 000", std::nullopt},
        {"other digits (Arabic-Indic)", QString::fromUtf8("\u0661\u0662"), std::nullopt},
    };
    for (const QuotaRow& row : rows)
        EXPECT_EQ(readQuotaMb(row.text), row.mb) << row.name;
    // Ties the constant to the conversion into bytes: the division gives 8796093022207, so raising
    // the constant by even one would let the multiplication by 1048576 overflow.
    EXPECT_LE(kMaxQuotaMb, std::numeric_limits<qint64>::max() / 1048576);
}

// ana leads "g1"; dan is a creator, ion a member the documents do not know
// yet, eva waits for admission.
class DocsRolesTest : public DocsFixture {
protected:
    // The base must run first, because the next line already dereferences its member pointer.
    void SetUp() override {
        DocsFixture::SetUp();
        member->displayName = "Ana";
        dan = &platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
        dan->displayName = "Dan";
        ion = &platform.accounts.addUser("ion", "ion@quorvane.test", "parola123");
        ion->displayName = "Ion";
        eva = &platform.accounts.addUser("eva", "eva@quorvane.test", "parola123");
        eva->displayName = "Eva";
        platform.groups.addGroup("g1", "Cartierul Florilor", member->uid);
        platform.groups.addMember("g1", dan->uid);
        platform.groups.addMember("g1", ion->uid);
        // Eva is pending in the groups data, yet the documents know her from the line further
        // down. Her absence from the sheet can therefore only come from her pending state, not
        // from a lack of documents data.
        platform.groups.addMember("g1", eva->uid, "pending");
        platform.docs.addMember("g1", dan->uid, "Dan").creator = true;
        platform.docs.addMember("g1", eva->uid, "Eva");

        // The hub comes before the groups service, which is built on a reference to it. The fields
        // are declared in the same order, so they are destroyed the other way round.
        hub = std::make_unique<Realtime>(*session, clock);
        groups = std::make_unique<GroupsService>(*session, *hub);
        docs = std::make_unique<DocsService>(*store);
        window.resize(600, 800);
        // The window has to be on screen, since isVisible() on a label inside it is true only when
        // its ancestors are shown too.
        window.show();
    }
    // Some tests end with the sheet still open. Dismissing it and letting events run gives the
    // waiting coroutine a chance to finish while the window, the services and the closed flag it
    // uses still exist.
    void TearDown() override {
        for (Sheet* s : Sheet::openOver(&window))
            s->dismiss();
        settle();
        DocsFixture::TearDown();
    }

    // Opens the sheet and waits for its form.
    // Opens the sheet; `closed` turns true when it closes.
    void launch() {
        // Tests open the sheet several times in a loop, so a true left by the previous round would
        // end the next wait at once.
        closed = false;
        // The fixture is passed as a parameter and not captured: parameters are kept in the
        // coroutine's frame, while captures live in the lambda object, a temporary that is gone
        // once this statement ends.
        [](DocsRolesTest* t) -> QCoro::Task<> {
            co_await showDocsRoles(&t->window, *t->docs, *t->groups, "g1");
            t->closed = true;
        }(this);
    }
    DocsRolesSheet* open() {
        launch();
        DocsRolesSheet* sheet = nullptr;
        waitUntil([&] {
            const QList<Sheet*> shown = Sheet::openOver(&window);
            // Counts only when exactly one sheet is shown. A sheet still closing from an earlier
            // round would otherwise be mistaken for the new one.
            sheet = shown.size() == 1 ? shown[0]->findChild<DocsRolesSheet*>() : nullptr;
            return sheet && sheet->findChild<QLineEdit*>("docs-quota");
        });
        return sheet;
    }
    // Null stands both for no sheet and for no such widget; the second case is how tests check
    // that the leader has no role buttons.
    template <typename W> W* in(QWidget* sheet, const QString& key) {
        return sheet ? sheet->findChild<W*>(key) : nullptr;
    }
    QList<fake::Request> puts(const char* what) const {
        return platform.storage.node.requestsTo("PUT", QString("/api/docs/groups/g1/") + what);
    }
    QString toast() const { return test::shownToast(&window); }

    fake::FakeUser* dan = nullptr;
    fake::FakeUser* ion = nullptr;
    fake::FakeUser* eva = nullptr;
    std::unique_ptr<Realtime> hub;
    std::unique_ptr<GroupsService> groups;
    std::unique_ptr<DocsService> docs;
    QWidget window;
    bool closed = false;
};

} // namespace

TEST_F(DocsRolesTest, MembersAreListedWithTheirRolesAndTheLeaderWithoutChips) {
    DocsRolesSheet* sheet = open();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->roles().size(), 3u); // eva, pending, is not listed
    EXPECT_EQ(in<QLabel>(sheet, "role-line-0")->text(), "Ana · U1 · șef");
    // Dan was added without a code, so the line is expected to show the first four characters of
    // his uid in capitals.
    EXPECT_EQ(in<QLabel>(sheet, "role-line-1")->text(), "Dan · " + dan->uid.left(4).toUpper());
    EXPECT_EQ(in<QLabel>(sheet, "role-line-2")->text(), "Ion"); // no documents data: no code
    EXPECT_EQ(in<QPushButton>(sheet, "role-creator-0"), nullptr);
    EXPECT_EQ(in<QPushButton>(sheet, "role-validator-0"), nullptr);
    EXPECT_TRUE(in<QPushButton>(sheet, "role-creator-1")->isChecked());
    EXPECT_FALSE(in<QPushButton>(sheet, "role-validator-1")->isChecked());
    EXPECT_FALSE(in<QPushButton>(sheet, "role-creator-2")->isChecked());
    EXPECT_FALSE(in<QPushButton>(sheet, "role-validator-2")->isChecked());
    EXPECT_EQ(in<QLineEdit>(sheet, "docs-quota")->text(), "100");
}

TEST_F(DocsRolesTest, SavingSendsTheRolesThenAChangedQuotaAndCloses) {
    struct Row {
        const char* name;
        QString quota;
        int quotaPuts;
        qint64 stored;
    };
    for (const Row& row : std::vector<Row>{{"an unchanged quota", "100", 0, 100},
                                           {"a changed quota with blanks", " 250 ", 1, 250}}) {
        SCOPED_TRACE(row.name);
        platform.docs.group("g1")->quotaMb = 100;
        platform.storage.node.clearRequests();
        DocsRolesSheet* sheet = open();
        ASSERT_TRUE(sheet);
        // The index is the position in the list, ana 0, dan 1, ion 2, so this is the member
        // without documents data. Saving has to create an entry for him.
        in<QPushButton>(sheet, "role-validator-2")->click();
        in<QLineEdit>(sheet, "docs-quota")->setText(row.quota);
        in<BigButton>(sheet, "docs-roles-save")->click();
        // The sheet closes only after its requests are answered, so the counts checked below are
        // final.
        ASSERT_TRUE(waitUntil([&] { return closed; }));

        const QList<fake::Request> members = puts("members");
        ASSERT_EQ(members.size(), 1);
        const Json sent = Json::parse(members[0].body.toStdString());
        ASSERT_EQ(sent["members"].size(), 3u); // the leader's too
        EXPECT_EQ(
            sent["members"][2],
            (Json{
                {"uid", ss(ion->uid)}, {"name", "Ion"}, {"creator", false}, {"validator", true}}));
        EXPECT_EQ(puts("quota").size(), row.quotaPuts);
        if (row.quotaPuts) {
            // The typed " 250 " must arrive as the number 250, neither as text nor with its
            // blanks. The check sits behind the count because there is no first request to look at
            // when the quota was left unchanged.
            EXPECT_EQ(Json::parse(puts("quota")[0].body.toStdString()), (Json{{"quotaMb", 250}}));
        }
        EXPECT_EQ(platform.docs.group("g1")->quotaMb, row.stored);
    }
}

// Anything but a whole number from 0 to 2^43 - 1: an error under the field,
// nothing sent, the sheet stays with the user's changes.
TEST_F(DocsRolesTest, AQuotaOutOfBoundsSendsNothingAndKeepsTheSheet) {
    for (const QString text : {"-1", "8796093022208", "1.5", ""}) {
        SCOPED_TRACE(text.toStdString());
        DocsRolesSheet* sheet = open();
        ASSERT_TRUE(sheet);
        // Opening the sheet has already made requests of its own. Cleared after that, the list
        // must stay entirely empty, which also proves that the roles are held back when the quota
        // is refused.
        platform.storage.node.clearRequests();
        in<QPushButton>(sheet, "role-validator-1")->click();
        in<QLineEdit>(sheet, "docs-quota")->setText(text);
        in<BigButton>(sheet, "docs-roles-save")->click();
        // There is no event to wait for when nothing should happen, so a request sent by mistake
        // gets a short time to appear.
        settle(20);
        QLabel* error = in<QLabel>(sheet, "docs-quota-error");
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->isVisible());
        EXPECT_EQ(error->text(), quotaErrorText());
        EXPECT_TRUE(platform.storage.node.requests().isEmpty());
        EXPECT_FALSE(closed);
        EXPECT_TRUE(in<QPushButton>(sheet, "role-validator-1")->isChecked());
        Sheet::of(sheet)->dismiss();
        // Waits for the closing before the next text, because open() accepts a sheet only when it
        // is the single one shown.
        ASSERT_TRUE(waitUntil([&] { return closed; }));
    }
}

// Roles and quota are two separate requests, not one transaction. When the second is refused, the
// first has already taken effect, and the typed 250 stays for another try.
TEST_F(DocsRolesTest, AFailedSaveToastsAndKeepsTheSheet) {
    DocsRolesSheet* sheet = open();
    ASSERT_TRUE(sheet);
    in<QLineEdit>(sheet, "docs-quota")->setText("250");
    platform.storage.node.setReply("PUT", "/api/docs/groups/g1/quota",
                                   fake::Reply::error(403, "Doar liderul schimbă spațiul."));
    in<BigButton>(sheet, "docs-roles-save")->click();
    ASSERT_TRUE(waitUntil([&] { return toast() == "Doar liderul schimbă spațiul."; }));
    EXPECT_FALSE(closed);
    EXPECT_EQ(puts("members").size(), 1); // the roles stay saved
    EXPECT_EQ(in<QLineEdit>(sheet, "docs-quota")->text(), "250");
}

// The second press happens inside the handler of the first PUT, the moment at which the save is
// surely still under way.
TEST_F(DocsRolesTest, ADoubleSaveSendsOnce) {
    DocsRolesSheet* sheet = open();
    ASSERT_TRUE(sheet);
    // Guarded because closing the sheet may delete the button while the handler can still be
    // called; the pointer then turns null and the click is skipped.
    QPointer<BigButton> save = in<BigButton>(sheet, "docs-roles-save");
    platform.storage.node.onRequest = [&](const fake::Request& r) {
        if (r.method == "PUT" && save) save->click(); // pressed again while it sends
    };
    save->click();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    // The handler refers to a local variable of this test, so it is taken off before the test
    // returns.
    platform.storage.node.onRequest = nullptr;
    EXPECT_EQ(puts("members").size(), 1);
}

// The sheet asks the server for the group before it asks the storage node for the documents data.
// Dismissing it during the first request must keep the second from being sent, and no error may be
// shown.
TEST_F(DocsRolesTest, ClosingWhileItLoadsSendsNothingMore) {
    platform.server.onRequest = [&](const fake::Request& r) {
        if (r.path == "/api/groups/g1")
            for (Sheet* s : Sheet::openOver(&window))
                s->dismiss();
    };
    // open() would wait for a quota field that does not come in this test, so only the launching
    // half is used.
    launch();
    ASSERT_TRUE(waitUntil([&] { return closed; }));
    settle(50);
    platform.server.onRequest = nullptr;
    EXPECT_TRUE(platform.storage.node.requestsTo("GET", "/api/docs/groups/g1").isEmpty());
    EXPECT_TRUE(toast().isEmpty());
}
