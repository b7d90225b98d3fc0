/*
 * Drives the proposals menu and the proposal composer through the real router against a fake
 * platform. The fixture registers the routes and fills a group, proposal types and a documents
 * service; a test then opens a location, finds widgets by key, clicks, and waits for the page to
 * react. Results are read from three places: what the screen shows, how deep the router is, and
 * the requests the fake servers recorded. Several tests hook into those servers to act in the
 * middle of a send. Pages use the documents service through a plain pointer, so they must be gone
 * before it is.
 */
#include "../groups/screens/groups_screens_fixture.h"
#include "features/decisions/screens/proposal_page.h"
#include "features/decisions/screens/proposal_routes.h"
#include "features/decisions/screens/proposals_menu_page.h"
#include "features/decisions/screens/vote_stage.h"
#include "features/decisions/screens/votes_routes.h"
#include "features/docs/docs_service.h"
#include "features/storage/store_client.h"

#include "ui/kit/top_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// The sub-kind doubles as the label. An entry with activ set to false is still listed by the
// server, which lets the menu test check that the page leaves it out.
Json typeJson(int id, const char* cat, const char* kind, const char* sub, bool activ = true) {
    return {{"id", id},       {"categorie", cat}, {"kind", kind},
            {"subkind", sub}, {"label", sub},     {"activ", activ}};
}

// The ids are the same for each definition, so only the field and label tell two of them apart.
// Being required, each one keeps the composer from sending until it has a file.
Json fileDef(const char* field, const char* label) {
    return {{"id", 1},        {"typeId", 1},    {"field", field},
            {"label", label}, {"type", "file"}, {"required", true}};
}

// Answers the next file dialog with one file, as the user would.
void answerFileDialog(const QString& path, int tries = 200) {
    // Must be called before the click that opens the dialog: the zero timer fires from the event
    // loop that runs once the dialog is up. Until a file dialog is the active modal widget the
    // timer arms itself again, 200 more times at most, and then gives up. The path is captured by
    // value because the caller's argument may be gone by then.
    QTimer::singleShot(0, [path, tries] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (tries > 0) answerFileDialog(path, tries - 1);
            return;
        }
        dialog->selectFile(path);
        // QFileDialog declares accept() protected, while in QDialog it is a public slot. The call
        // is virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
}

// The toolkit's warnings while a test runs.
struct Warnings {
    // The handler has to be a plain function pointer, so the lambda can't capture this object and
    // writes to a static list instead. That list is shared, hence the clearing here and the need
    // to keep one instance alive at a time. Messages of each type are collected, and they don't
    // reach the earlier handler meanwhile.
    Warnings() {
        all().clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { all() << text; });
    }
    // Puts the earlier handler back, so messages after the scope ends go where they went before.
    ~Warnings() { qInstallMessageHandler(m_previous); }
    static QStringList& all() {
        static QStringList list;
        return list;
    }
    QStringList matching(const QString& part) const { return all().filter(part); }

private:
    QtMessageHandler m_previous = nullptr;
};

// Adds proposal and vote routes plus a documents service to the groups fixture. Tests change the
// fake platform first and open a page afterwards, so that the page loads what they prepared.
class ProposalPagesTest : public GroupsScreensFixture {
protected:
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        registerProposalRoutes(*router, clock);
        registerVotesRoutes(*router, clock);
        ana = &signInAna();
        platform.groups.addGroup("g1", "Cartierul Florilor", ana->uid, "primary");
        // Both the joining and the leaving type are offered, so whether the group is in a
        // supergroup has to decide which one the menu shows. One type is inactive, and the
        // documents type is active but still expected off the menu.
        platform.groups.proposalTypes = Json::array({
            typeJson(1, "grup", "groupDecision", "memberNew"),
            typeJson(2, "grup", "groupDecision", "leaderNew", false),
            typeJson(3, "supergrup", "groupDecision", "gogJoin"),
            typeJson(4, "supergrup", "groupDecision", "gogLeave"),
            typeJson(5, "documente", "document", "topicAdopt"),
            typeJson(6, "evenimente", "event", "rally"),
        });
        run(groups->refresh());
        platform.docs.addGroup("g1", "Cartierul Florilor", ana->uid);
        store = std::make_unique<StoreClient>(*session);
        docs = std::make_unique<DocsService>(*store);
        // A plain pointer to a service the fixture owns; it has to be valid for as long as a page
        // may use it.
        context.docs = docs.get();
    }
    void TearDown() override {
        // The pages go first: they hold the documents service.
        for (Sheet* s : Sheet::openOver(router.get()))
            s->dismiss();
        flush();
        // Objects go before what they were built on: sheets, then the router with its screens,
        // then the documents service, then the store client it refers to, and the session's
        // fixture last.
        router.reset();
        flush();
        docs.reset();
        store.reset();
        GroupsScreensFixture::TearDown();
    }

    // Shows the location above the group's screen, so the page can pop.
    void open(const QString& location) {
        // The group's screen counts as depth 1 and the pushed page as depth 2. Tests rely on this:
        // a return to depth 1 after a send means that the composer has closed.
        router->go(QStringLiteral("/groups/g1"));
        flush();
        router->push(location);
        flush();
    }
    bool waitFor(const std::function<bool()>& pred) { return waitUntil(pred); }
    void choose(const QString& key, const QString& label) {
        auto* box = find<QComboBox>(key);
        ASSERT_NE(box, nullptr) << key.toStdString();
        const int i = box->findText(label);
        ASSERT_GE(i, 0) << label.toStdString();
        box->setCurrentIndex(i);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so it is emitted by hand. A failed assertion above leaves only this helper; the
        // calling test runs on.
        emit box->activated(i);
        settle();
    }
    // The text names what still blocks the send. Once the draft is complete the widget is not
    // shown, so tests check readiness with shows("prop-missing").
    QString missing() const { return text(QStringLiteral("prop-missing")); }
    // Picks one file from the disk through the files box.
    void pickFile(const QString& path) {
        // Armed before the click, because the dialog may hold up the click until it is answered.
        answerFileDialog(path);
        click("prop-add-files");
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        // The file closes when this object leaves scope, so its bytes are on disk before the
        // caller gets the path. The folder is temporary and goes with the fixture.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Counts requests for a proposal number only. Posting the proposal itself goes to the path
    // without "/id" and is not included.
    int reservations() const {
        return int(platform.server.requestsTo("POST", "/api/groups/g1/proposals/id").size());
    }
    // A standard proposal with two required files, both picked.
    void openWithTwoFiles() {
        platform.groups.fieldDefs =
            Json::array({fileDef("act", "Actul"), fileDef("anexa", "Anexa")});
        open("/groups/g1/votes/new?kind=groupDecision&sub=admissionVote");
        ASSERT_TRUE(waitFor([&] { return shows("prop-add-files"); }));
        // Files are matched to the definitions in the order they are picked: a.pdf becomes "act"
        // and b.pdf becomes "anexa".
        pickFile(writeFile("a.pdf", "AAA"));
        pickFile(writeFile("b.pdf", "BBB"));
        ASSERT_TRUE(shows("prop-file-a.pdf"));
        ASSERT_TRUE(shows("prop-file-b.pdf"));
        ASSERT_FALSE(shows("prop-missing")) << missing().toStdString();
    }

    // Not owned: it points to the user that signing in returned.
    fake::FakeUser* ana = nullptr;
    std::unique_ptr<StoreClient> store;
    std::unique_ptr<DocsService> docs;
    QTemporaryDir dir;
};

} // namespace

TEST_F(ProposalPagesTest, MenuCardsInsideAndOutsideASupergroup) {
    platform.groups.addGroup("g2", "În supergrup", ana->uid, "primary");
    platform.gog.addGog("s1", "Supergrupul Florilor", 1, {"g2"});
    platform.groups.addGroup("g3", "Necunoscut", ana->uid, "primary");
    // Only this group's supergroup lookup fails. The menu then can't tell whether joining or
    // leaving applies, so it must show neither, drop the category they share, and display the
    // server's message while the group's other types remain.
    platform.server.setReply("GET", "/api/groups/g3/gog",
                             fake::Reply::error(500, QStringLiteral("Serverul nu răspunde.")));
    struct Row {
        const char* name;
        QString location;
        QString title;
        QStringList shown;
        QStringList hidden;
        bool gogError;
    };
    const std::vector<Row> rows = {
        {"outside a supergroup",
         "/groups/g1/propuneri",
         "Propuneri",
         {"prop-cat-grup", "prop-type-memberNew", "prop-cat-supergrup", "prop-type-gogJoin",
          "prop-cat-evenimente"},
         {"prop-type-gogLeave", "prop-type-leaderNew", "prop-type-topicAdopt",
          "prop-cat-documente"},
         false},
        {"inside a supergroup",
         "/groups/g2/propuneri",
         "Propuneri",
         {"prop-type-memberNew", "prop-type-gogLeave"},
         {"prop-type-gogJoin"},
         false},
        {"supergroup unknown",
         "/groups/g3/propuneri",
         "Propuneri",
         {"prop-type-memberNew", "prop-gog-error"},
         {"prop-type-gogJoin", "prop-type-gogLeave", "prop-cat-supergrup"},
         true},
        {"one category",
         "/groups/g1/propuneri?cat=evenimente",
         "Propuneri pentru evenimente",
         {"prop-cat-evenimente", "prop-type-rally"},
         {"prop-cat-grup", "prop-cat-supergrup"},
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row replaces the whole location, so no row depends on the page left by the one
        // before.
        router->go(row.location);
        ASSERT_TRUE(waitFor([&] { return shows("prop-menu-list"); }));
        auto* bar = router->topScreen()->findChild<TopBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->title(), row.title);
        for (const auto& key : row.shown)
            EXPECT_TRUE(shows(key)) << key.toStdString();
        for (const auto& key : row.hidden)
            EXPECT_FALSE(shows(key)) << key.toStdString();
        if (row.gogError) {
            EXPECT_TRUE(text("prop-gog-error").contains("Serverul nu răspunde."));
        }
    }
}

TEST_F(ProposalPagesTest, MenuOpensTheComposerWithTheSupergroup) {
    // The id in the query is "s 9" with its space encoded. The menu has to pass it on encoded
    // again, as the location checked below shows.
    open("/groups/g1/propuneri?gog=s%209");
    ASSERT_TRUE(waitFor([&] { return shows("prop-type-gogJoin"); }));
    click("prop-type-gogJoin");
    EXPECT_EQ(router->location(), "/groups/g1/votes/new?kind=groupDecision&sub=gogJoin&gog=s%209");
    EXPECT_NE(qobject_cast<ProposalPage*>(router->topScreen()), nullptr);
}

TEST_F(ProposalPagesTest, StandardProposalIsSentAndListedInTheGroup) {
    // A kind together with a sub-kind in the route makes a standard proposal: its type is fixed
    // text and there is nothing to pick. A split is the exception, tested further down.
    open("/groups/g1/votes/new?kind=groupDecision&sub=admissionVote");
    EXPECT_EQ(text("prop-type"), "Membrii noi votați de grup");
    EXPECT_FALSE(shows("prop-kind-false")) << "a standard proposal has no pickers";
    EXPECT_EQ(text("prop-category"), "Propuneri pentru grup");
    auto* secret = find<QCheckBox>("prop-secret");
    ASSERT_NE(secret, nullptr);
    EXPECT_FALSE(secret->isEnabled());
    EXPECT_EQ(find<BigButton>("prop-send")->label(), "Trimite propunerea");
    // The field definitions come from the server, so the required "Motivare" is reported only
    // after they arrive; hence the wait.
    ASSERT_TRUE(waitFor([&] { return missing() == "Completează: Motivare"; }))
        << missing().toStdString();
    QWidget* field = find("prop-field-motivare");
    ASSERT_NE(field, nullptr);
    // The spaces around the text are deliberate: the request checked below must carry "Grupul a
    // crescut." without them.
    field->findChild<QPlainTextEdit*>("prop-field-edit")->setPlainText("  Grupul a crescut.  ");
    EXPECT_FALSE(shows("prop-missing")) << missing().toStdString();

    click("prop-send");
    // Nothing here closes the page; it pops itself once the server has accepted the proposal.
    ASSERT_TRUE(waitFor([&] { return router->depth() == 1; }));
    EXPECT_TRUE(toast().startsWith("Propunerea e trimisă: strânge susținere (1 din 2)"));
    const auto listed = run(groups->decisions("g1"));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].title, "Membrii noi să fie votați de grup");
    EXPECT_EQ(lastBody("POST", "/api/groups/g1/proposals")["id"], listed[0].id.toStdString())
        << "sent under the reserved number";
    EXPECT_EQ(lastBody("POST", "/api/groups/g1/proposals")["fields"][0],
              (Json{{"field", "motivare"}, {"value", "Grupul a crescut."}, {"used", true}}));

    // The group's votes page lists it among the proposals gathering support.
    router->push(QStringLiteral("/groups/g1/votes"));
    const QString row = QStringLiteral("vote-item-") + listed[0].id;
    ASSERT_TRUE(waitFor([&] { return find("vote-tab-proposals") != nullptr; }));
    click("vote-tab-proposals");
    ASSERT_TRUE(waitFor([&] {
        auto* item = find<VoteListItem>(row);
        // An item can exist while the tab that holds it is hidden. isVisibleTo() catches that
        // without needing the window itself to be on screen.
        return item && item->isVisibleTo(router->topScreen());
    })) << "the sent proposal shows on the votes page";
}

TEST_F(ProposalPagesTest, FreeProposalPicksKindAndSubkindAndRetriesAfterAFailure) {
    // With no kind in the route the proposal is free. The missing text then leads through the
    // choices one at a time: the kind, the sub-kind, and for a new member the person.
    open("/groups/g1/votes/new");
    EXPECT_EQ(missing(), "Alege tipul");
    EXPECT_EQ(find<BigButton>("prop-send")->label(), "Propune");
    choose("prop-kind-false", "Decizie de grup");
    EXPECT_EQ(missing(), "Alege subtipul");
    ASSERT_TRUE(waitFor([&] {
        auto* subs = find<QComboBox>("prop-sub-ProposalKind.groupDecision");
        return subs && subs->findText("Grup nou din acest grup") >= 0;
    })) << "a primary group may split";
    choose("prop-sub-ProposalKind.groupDecision", "Membru nou");
    EXPECT_EQ(missing(), "Scrie numele sau emailul omului");
    type("prop-person", " ion@exemplu.ro ");
    EXPECT_FALSE(shows("prop-missing"));

    // The canned refusal stays in force until clearReplies(), so it has to be cleared before the
    // second click or the retry would be refused as well.
    platform.server.setReply("POST", "/api/groups/g1/proposals",
                             fake::Reply::error(409, QStringLiteral("Omul e deja propus.")));
    click("prop-send");
    ASSERT_TRUE(waitFor([&] { return shows("prop-error"); }));
    EXPECT_EQ(text("prop-error"), "Omul e deja propus.");
    EXPECT_EQ(router->depth(), 2) << "the page stays with what was entered";
    // The field keeps the spaces as typed. They are trimmed only in what is sent, both in the
    // title and in the email below.
    EXPECT_EQ(find<QLineEdit>("prop-person")->text(), " ion@exemplu.ro ");

    platform.server.clearReplies();
    click("prop-send");
    ASSERT_TRUE(waitFor([&] { return router->depth() == 1; }));
    const Json body = lastBody("POST", "/api/groups/g1/proposals");
    EXPECT_EQ(body["title"], "Membru nou: ion@exemplu.ro");
    EXPECT_EQ(body["details"], (Json{{"email", "ion@exemplu.ro"}}));
    // At the group's own level these two keys are left out of the body altogether, not sent with a
    // default.
    EXPECT_FALSE(body.contains("nivel"));
    EXPECT_FALSE(body.contains("countMode"));
}

TEST_F(ProposalPagesTest, RefusedSplitIsNeverReady) {
    // Set before the page opens, so the answer it loads is already the refusal.
    platform.gog.splits.insert(
        "g1", Json{{"allowed", false}, {"reason", "Un alt grup nou se votează acum."}});
    open("/groups/g1/votes/new?kind=groupDecision&sub=split");
    EXPECT_TRUE(shows("prop-kind-false")) << "a split is proposed in free mode";
    ASSERT_TRUE(waitFor([&] { return shows("prop-split-refused"); }));
    EXPECT_EQ(text("prop-split-refused"), "Un alt grup nou se votează acum.");
    type("prop-split-name", "Florile Noi");
    // Entering a name does not lift a refusal: the server's reason takes the place of the missing
    // text, which keeps the send blocked.
    EXPECT_EQ(missing(), "Un alt grup nou se votează acum.");
    EXPECT_FALSE(shows("prop-title"));
    EXPECT_FALSE(shows("prop-desc"));
}

TEST_F(ProposalPagesTest, SupergroupInTheRouteChoosesItsLevel) {
    platform.groups.addGroup("g2", "În supergrup", ana->uid, "primary");
    platform.gog.addGog("s1", "Supergrupul Florilor", 1, {"g2"});
    // The group belongs to s1, so the level picker starts at index 1, the supergroup, instead of
    // 0, the group itself.
    open("/groups/g2/votes/new?kind=event&gog=s1");
    ASSERT_TRUE(waitFor([&] { return shows("prop-level"); }));
    EXPECT_EQ(find<QComboBox>("prop-level")->currentIndex(), 1);
    // The key ends in "true" at the supergroup's level and in "false" at the group's own, so
    // finding this one proves that the picker was built for the supergroup. It offers two kinds.
    auto* kinds = find<QComboBox>("prop-kind-true");
    ASSERT_NE(kinds, nullptr) << "at the supergroup the kind picker is rebuilt";
    EXPECT_EQ(kinds->count(), 2);
    EXPECT_EQ(kinds->currentText(), "Eveniment");

    // A supergroup the group is not in leaves the group's own level.
    open("/groups/g2/votes/new?kind=event&gog=s9");
    ASSERT_TRUE(waitFor([&] { return shows("prop-level"); }));
    EXPECT_EQ(find<QComboBox>("prop-level")->currentIndex(), 0);
    EXPECT_TRUE(shows("prop-kind-false"));
}

// Opening the composer takes no number: the first send reserves it, and a
// send that failed keeps it for the next try.
TEST_F(ProposalPagesTest, OnlyASendTakesAProposalNumber) {
    for (int i = 0; i < 2; ++i) {
        open("/groups/g1/votes/new?kind=groupDecision&sub=admissionVote");
        // Waiting for the definitions lets the page finish loading before it is cancelled;
        // otherwise a number taken during loading could be missed by the count below.
        ASSERT_TRUE(waitFor([&] { return missing() == "Completează: Motivare"; }))
            << missing().toStdString();
        EXPECT_EQ(text("prop-id"), "Numărul: se dă la trimitere");
        click("prop-cancel");
        flush();
    }
    EXPECT_EQ(reservations(), 0);

    open("/groups/g1/votes/new?kind=groupDecision&sub=admissionVote");
    ASSERT_TRUE(waitFor([&] { return missing() == "Completează: Motivare"; }));
    find("prop-field-motivare")
        ->findChild<QPlainTextEdit*>("prop-field-edit")
        ->setPlainText("Grupul a crescut.");
    platform.server.setReply("POST", "/api/groups/g1/proposals",
                             fake::Reply::error(409, QStringLiteral("Încearcă mai târziu.")));
    click("prop-send");
    ASSERT_TRUE(waitFor([&] { return shows("prop-error"); }));
    EXPECT_EQ(reservations(), 1);
    // Cuts the label off, leaving the number alone. Before a send the same place reads "se dă la
    // trimitere", so the check for "prop" also proves that a real number has replaced that text.
    const QString number = text("prop-id").mid(QStringLiteral("Numărul: ").size());
    EXPECT_TRUE(number.startsWith("prop")) << number.toStdString();

    platform.server.clearReplies();
    click("prop-send");
    ASSERT_TRUE(waitFor([&] { return router->depth() == 1; }));
    EXPECT_EQ(reservations(), 1) << "the retry goes under the same number";
    EXPECT_EQ(lastBody("POST", "/api/groups/g1/proposals")["id"], number.toStdString());
}

// While a proposal is sent its files cannot change: a file taken out while
// the first one uploads would leave a required one behind.
TEST_F(ProposalPagesTest, TheFilesStayAsTheyAreWhileTheProposalIsSent) {
    openWithTwoFiles();
    bool frozen = false;
    int uploads = 0;
    // Runs while the fake node handles a request, which is the only moment when an upload is
    // certainly under way. Other requests leave the counter alone, because the conditions before
    // it end the test early; only the first upload gets past it.
    platform.storage.node.onRequest = [&](const fake::Request& r) {
        if (r.method != "POST" || !r.path.endsWith("/files") || ++uploads != 1) return;
        QWidget* row = find("prop-file-a.pdf");
        auto* remove = row ? row->findChild<QToolButton*>("prop-file-remove") : nullptr;
        frozen = remove && !remove->isEnabled();
        // Clicking a disabled button does nothing in Qt, so both files must still arrive. If the
        // button were enabled, a.pdf would leave the list here.
        if (remove) remove->click();
    };
    click("prop-send");
    ASSERT_TRUE(waitFor([&] { return router->depth() == 1; }));
    // The hook refers to local variables of this test, so it is removed before they go out of
    // scope.
    platform.storage.node.onRequest = nullptr;
    EXPECT_TRUE(frozen) << "the files box is not frozen while sending";
    ASSERT_EQ(platform.docs.proposalFiles.size(), 2u);
    EXPECT_EQ(platform.docs.proposalFiles[0].name, "a.pdf");
    EXPECT_EQ(platform.docs.proposalFiles[1].name, "b.pdf");
    const Json fields = lastBody("POST", "/api/groups/g1/proposals")["fields"];
    ASSERT_EQ(fields.size(), 2u) << fields.dump();
    EXPECT_EQ(fields[0]["field"], "act");
    // A file field is sent with the id of its uploaded file as the value, paired with the
    // definition it was picked for.
    EXPECT_EQ(fields[0]["value"], platform.docs.proposalFiles[0].id.toStdString());
    EXPECT_EQ(fields[1]["field"], "anexa");
    EXPECT_EQ(fields[1]["value"], platform.docs.proposalFiles[1].id.toStdString());
}

// The page may go at any point of its send, with files uploaded or a
// document attached through its sheet: what is still under way when it goes
// touches nothing of it (the optimised build once freed the page's guard
// twice and crashed as the page went).
TEST_F(ProposalPagesTest, ThePageCanGoWhileItsProposalIsSent) {
    platform.docs.addTopic("g1", "t1", "Regulamente");
    platform.docs.addFile("t1", "f1", "plan.pdf", "P");
    struct Row {
        const char* name;
        bool standard;       // two files uploaded; otherwise a free one with a document attached
        const char* closeOn; // the request during which the page goes; none: after the send
    };
    const std::vector<Row> rows = {
        {"standard, while a file uploads", true, "/files"},
        {"standard, while the proposal is posted", true, "/api/groups/g1/proposals"},
        {"standard, after the send", true, nullptr},
        {"free, while the proposal is posted", false, "/api/groups/g1/proposals"},
        {"free, after the send", false, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh collector for each row, so a message is reported under the row that caused it.
        Warnings warnings;
        platform.docs.proposalFiles.clear();
        if (row.standard) {
            openWithTwoFiles();
        } else {
            open("/groups/g1/votes/new");
            choose("prop-kind-false", "Decizie de grup");
            choose("prop-sub-ProposalKind.groupDecision", "Membru nou");
            type("prop-person", "ion@exemplu.ro");
            click("prop-attach");
            ASSERT_TRUE(waitFor([&] { return shows("attach-f1"); }));
            click("attach-f1");
            ASSERT_TRUE(waitFor([&] { return shows("prop-attached-f1"); }));
        }
        // Becomes null when the widget is destroyed, which tells a page that was really deleted
        // from one that merely left the router.
        QPointer<QWidget> page = router->topScreen();
        bool closed = false;
        auto closeHere = [&](const fake::Request& r) {
            // The null check comes first because two rows have no closing request. The flag limits
            // the pop to once, since a second one would take the group's screen too. Asking for a
            // number doesn't match, as its path ends in "/id".
            if (!row.closeOn || closed || r.method != "POST" || !r.path.endsWith(row.closeOn))
                return;
            closed = true;
            router->pop();
        };
        // Both servers get the hook: files go to the storage node, while the proposal goes to the
        // platform's server.
        platform.storage.node.onRequest = closeHere;
        platform.server.onRequest = closeHere;
        // The server keeps the requests of earlier rows, so only the difference counts.
        const int before =
            int(platform.server.requestsTo("POST", "/api/groups/g1/proposals").size());
        click("prop-send");
        ASSERT_TRUE(waitFor([&] { return router->depth() == 1; }));
        if (!row.closeOn) {
            EXPECT_TRUE(waitFor([&] { return toast().startsWith("Propunerea e trimisă"); }));
        }
        // Whatever was under way has answered, and the page is gone.
        ASSERT_TRUE(waitFor([&] { return page.isNull(); }));
        platform.storage.node.onRequest = nullptr;
        platform.server.onRequest = nullptr;
        flush();
        EXPECT_EQ(router->depth(), 1);
        EXPECT_EQ(router->location(), "/groups/g1");
        const int posted =
            int(platform.server.requestsTo("POST", "/api/groups/g1/proposals").size()) - before;
        // A page closed during an upload must not go on to propose anything, hence 0. When it
        // closes while the proposal is being posted, that request is already out, so it counts as
        // 1, like a send that ran to its end.
        EXPECT_EQ(posted, row.closeOn && QByteArray(row.closeOn) == "/files" ? 0 : 1);
        // Qt begins many of its complaints about misused or destroyed objects with "QObject", so a
        // message with that word points to something that touched the page too late.
        EXPECT_TRUE(warnings.matching("QObject").isEmpty())
            << warnings.matching("QObject").join('\n').toStdString();
    }
}

// Two quick picks of the final document: the second is kept, even when the
// first one's details answer last.
TEST_F(ProposalPagesTest, TheLastPickedFinalDocumentIsKept) {
    // These two hide the fixture's members of the same name and live only as long as this test,
    // which is why the page has to leave at the end.
    StoreClient store(*session);
    DocsService docs(store);
    context.docs = &docs;
    platform.docs.addGroup("g1", "Cartierul Florilor", ana->uid);
    platform.docs.addTopic("g1", "t1", "Statut");
    platform.docs.addFile("t1", "f1", "Statutul vechi.txt", "Vechi");
    platform.docs.addFile("t1", "f2", "Statutul nou.txt", "Nou");
    open("/groups/g1/votes/new?kind=document&sub=validate");
    auto* page = qobject_cast<ProposalPage*>(router->topScreen());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([&] { return shows("prop-doc"); }));

    // The first file's details take 300 ms, so they arrive after those of the second, which is
    // picked in the meantime.
    platform.storage.node.setDelay("GET", "/api/docs/files/f1", 300);
    for (const char* id : {"attach-f1", "attach-f2"}) {
        click("prop-doc");
        ASSERT_TRUE(waitFor([&] {
            flush();
            return shows(id);
        })) << id;
        click(id);
        // The sheet must be closed before the next round, or the second click on the document
        // button would meet the first sheet.
        ASSERT_TRUE(waitFor([&] {
            flush();
            return sheets().isEmpty();
        }));
    }
    ASSERT_TRUE(waitFor([&] { return page->draft().finalDoc.has_value(); }));
    // Longer than the 300 ms delay, so the late answer for f1 has come in. Checking only when a
    // document first appears would miss f1 overwriting f2 afterwards.
    settle(400);
    flush();
    ASSERT_TRUE(page->draft().finalDoc.has_value());
    EXPECT_EQ(page->draft().finalDoc->id, "f2");
    ASSERT_TRUE(page->draft().chosenDoc.has_value());
    EXPECT_EQ(page->draft().chosenDoc->id, "f2");
    EXPECT_EQ(find<QPushButton>("prop-doc")->text(), "Statutul nou.txt");
    // The page goes before the documents it reads from.
    router->go("/home");
    flush();
}
