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
#include <QPlainTextEdit>
#include <QPushButton>

using namespace quorvane;
using namespace quorvane::test;

namespace {

Json typeJson(int id, const char* cat, const char* kind, const char* sub, bool activ = true) {
    return {{"id", id},       {"categorie", cat}, {"kind", kind},
            {"subkind", sub}, {"label", sub},     {"activ", activ}};
}

class ProposalPagesTest : public GroupsScreensFixture {
protected:
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        registerProposalRoutes(*router, clock);
        registerVotesRoutes(*router, clock);
        ana = &signInAna();
        platform.groups.addGroup("g1", "Cartierul Florilor", ana->uid, "primary");
        platform.groups.proposalTypes = Json::array({
            typeJson(1, "grup", "groupDecision", "memberNew"),
            typeJson(2, "grup", "groupDecision", "leaderNew", false),
            typeJson(3, "supergrup", "groupDecision", "gogJoin"),
            typeJson(4, "supergrup", "groupDecision", "gogLeave"),
            typeJson(5, "documente", "document", "topicAdopt"),
            typeJson(6, "evenimente", "event", "rally"),
        });
        run(groups->refresh());
    }

    // Shows the location above the group's screen, so the page can pop.
    void open(const QString& location) {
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
        emit box->activated(i);
        settle();
    }
    QString missing() const { return text(QStringLiteral("prop-missing")); }

    fake::FakeUser* ana = nullptr;
};

} // namespace

TEST_F(ProposalPagesTest, MenuCardsInsideAndOutsideASupergroup) {
    platform.groups.addGroup("g2", "În supergrup", ana->uid, "primary");
    platform.gog.addGog("s1", "Supergrupul Florilor", 1, {"g2"});
    platform.groups.addGroup("g3", "Necunoscut", ana->uid, "primary");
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
    open("/groups/g1/propuneri?gog=s%209");
    ASSERT_TRUE(waitFor([&] { return shows("prop-type-gogJoin"); }));
    click("prop-type-gogJoin");
    EXPECT_EQ(router->location(), "/groups/g1/votes/new?kind=groupDecision&sub=gogJoin&gog=s%209");
    EXPECT_NE(qobject_cast<ProposalPage*>(router->topScreen()), nullptr);
}

TEST_F(ProposalPagesTest, StandardProposalIsSentAndListedInTheGroup) {
    open("/groups/g1/votes/new?kind=groupDecision&sub=admissionVote");
    EXPECT_EQ(text("prop-type"), "Membrii noi votați de grup");
    EXPECT_FALSE(shows("prop-kind-false")) << "a standard proposal has no pickers";
    ASSERT_TRUE(waitFor([&] { return !text("prop-id").endsWith("…"); }));
    EXPECT_EQ(text("prop-category"), "Propuneri pentru grup");
    auto* secret = find<QCheckBox>("prop-secret");
    ASSERT_NE(secret, nullptr);
    EXPECT_FALSE(secret->isEnabled());
    EXPECT_EQ(find<BigButton>("prop-send")->label(), "Trimite propunerea");
    ASSERT_TRUE(waitFor([&] { return missing() == "Completează: Motivare"; }))
        << missing().toStdString();
    QWidget* field = find("prop-field-motivare");
    ASSERT_NE(field, nullptr);
    field->findChild<QPlainTextEdit*>("prop-field-edit")->setPlainText("  Grupul a crescut.  ");
    EXPECT_FALSE(shows("prop-missing")) << missing().toStdString();

    click("prop-send");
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
        return item && item->isVisibleTo(router->topScreen());
    })) << "the sent proposal shows on the votes page";
}

TEST_F(ProposalPagesTest, FreeProposalPicksKindAndSubkindAndRetriesAfterAFailure) {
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

    platform.server.setReply("POST", "/api/groups/g1/proposals",
                             fake::Reply::error(409, QStringLiteral("Omul e deja propus.")));
    click("prop-send");
    ASSERT_TRUE(waitFor([&] { return shows("prop-error"); }));
    EXPECT_EQ(text("prop-error"), "Omul e deja propus.");
    EXPECT_EQ(router->depth(), 2) << "the page stays with what was entered";
    EXPECT_EQ(find<QLineEdit>("prop-person")->text(), " ion@exemplu.ro ");

    platform.server.clearReplies();
    click("prop-send");
    ASSERT_TRUE(waitFor([&] { return router->depth() == 1; }));
    const Json body = lastBody("POST", "/api/groups/g1/proposals");
    EXPECT_EQ(body["title"], "Membru nou: ion@exemplu.ro");
    EXPECT_EQ(body["details"], (Json{{"email", "ion@exemplu.ro"}}));
    EXPECT_FALSE(body.contains("nivel"));
    EXPECT_FALSE(body.contains("countMode"));
}

TEST_F(ProposalPagesTest, RefusedSplitIsNeverReady) {
    platform.gog.splits.insert(
        "g1", Json{{"allowed", false}, {"reason", "Un alt grup nou se votează acum."}});
    open("/groups/g1/votes/new?kind=groupDecision&sub=split");
    EXPECT_TRUE(shows("prop-kind-false")) << "a split is proposed in free mode";
    ASSERT_TRUE(waitFor([&] { return shows("prop-split-refused"); }));
    EXPECT_EQ(text("prop-split-refused"), "Un alt grup nou se votează acum.");
    type("prop-split-name", "Florile Noi");
    EXPECT_EQ(missing(), "Un alt grup nou se votează acum.");
    EXPECT_FALSE(shows("prop-title"));
    EXPECT_FALSE(shows("prop-desc"));
}

TEST_F(ProposalPagesTest, SupergroupInTheRouteChoosesItsLevel) {
    platform.groups.addGroup("g2", "În supergrup", ana->uid, "primary");
    platform.gog.addGog("s1", "Supergrupul Florilor", 1, {"g2"});
    open("/groups/g2/votes/new?kind=event&gog=s1");
    ASSERT_TRUE(waitFor([&] { return shows("prop-level"); }));
    EXPECT_EQ(find<QComboBox>("prop-level")->currentIndex(), 1);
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

// Two quick picks of the final document: the second is kept, even when the
// first one's details answer last.
TEST_F(ProposalPagesTest, TheLastPickedFinalDocumentIsKept) {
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

    platform.storage.node.setDelay("GET", "/api/docs/files/f1", 300);
    for (const char* id : {"attach-f1", "attach-f2"}) {
        click("prop-doc");
        ASSERT_TRUE(waitFor([&] {
            flush();
            return shows(id);
        })) << id;
        click(id);
        ASSERT_TRUE(waitFor([&] {
            flush();
            return sheets().isEmpty();
        }));
    }
    ASSERT_TRUE(waitFor([&] { return page->draft().finalDoc.has_value(); }));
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
