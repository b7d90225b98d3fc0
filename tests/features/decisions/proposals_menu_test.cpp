/*
 * Walks a group's proposals menu through the router against the fake platform and checks what it
 * lists, what it says when nothing can be listed, and which fields the composer of a chosen type
 * asks for. The fixture signs Ana in and loads one group, g1, before a test begins. A test that
 * needs other types replaces the fake server's list before it opens the menu.
 */
#include "../groups/screens/groups_screens_fixture.h"
#include "features/decisions/screens/proposal_routes.h"

#include <QPushButton>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// One proposal type as the server sends it. sub serves as both subkind and label, and it ends the
// menu key, as in prop-type-memberNew.
Json typeJson(int id, const char* cat, const char* sub, bool activ = true) {
    return {{"id", id},       {"categorie", cat}, {"kind", "groupDecision"},
            {"subkind", sub}, {"label", sub},     {"activ", activ}};
}

class ProposalsMenuTest : public GroupsScreensFixture {
protected:
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        registerProposalRoutes(*router, clock);
        ana = &signInAna();
        platform.groups.addGroup("g1", "Cartierul Florilor", ana->uid, "primary");
        run(groups->refresh());
    }
    // The detour through /home leaves the page of an earlier call, so its list cannot satisfy the
    // wait for the new one.
    void openMenu(const QString& location) {
        router->go(QStringLiteral("/home"));
        flush();
        router->go(location);
        ASSERT_TRUE(waitUntil([&] { return shows("prop-menu-list"); }));
        flush();
    }

    fake::FakeUser* ana = nullptr;
};

} // namespace

// The server's own catalogue files its types under the menu's categories.
TEST_F(ProposalsMenuTest, TheServersCatalogueFillsTheMenu) {
    openMenu("/groups/g1/propuneri");
    for (const char* key :
         {"prop-cat-grup", "prop-type-memberNew", "prop-cat-documente", "prop-cat-evenimente"})
        EXPECT_TRUE(shows(key)) << key;
    EXPECT_FALSE(shows("prop-menu-empty"));
}

TEST_F(ProposalsMenuTest, AnEmptyMenuSaysSo) {
    struct Row {
        const char* name;
        Json types;
        QString location;
    };
    // Each row empties the menu by another filter: an unknown category, a type with activ false,
    // and a cat in the address that does not match the type's "grup".
    const std::vector<Row> rows = {
        {"categories the menu does not know", Json::array({typeJson(1, "Membri", "memberNew")}),
         "/groups/g1/propuneri"},
        {"no type available", Json::array({typeJson(1, "grup", "memberNew", false)}),
         "/groups/g1/propuneri"},
        {"an unknown category asked for", Json::array({typeJson(1, "grup", "memberNew")}),
         "/groups/g1/propuneri?cat=altele"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        platform.groups.proposalTypes = row.types;
        openMenu(row.location);
        EXPECT_FALSE(shows("prop-type-memberNew"));
        EXPECT_EQ(text("prop-menu-empty"),
                  QStringLiteral("Nu există propuneri pe care le poți face aici acum."));
    }
}

// The composer a type opens asks for what that type defines: a new topic
// has no CV to attach, a new member does.
TEST_F(ProposalsMenuTest, EachTypeOpensTheComposerWithItsOwnFields) {
    struct Row {
        const char* name;
        const char* type;
        bool files;
    };
    const Row rows[] = {{"a new topic", "prop-type-topicNew", false},
                        {"a new member", "prop-type-memberNew", true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        router->go(QStringLiteral("/groups/g1"));
        flush();
        router->push(QStringLiteral("/groups/g1/propuneri"));
        ASSERT_TRUE(waitUntil([&] { return shows(r.type); }));
        click(r.type);
        // Waits for a field of the composer first: before the form is built, a missing file button
        // would prove nothing.
        ASSERT_TRUE(waitUntil([&] { return shows("prop-field-motivare"); }));
        flush();
        EXPECT_EQ(shows("prop-add-files"), r.files);
        if (r.files) {
            EXPECT_EQ(find<QPushButton>("prop-add-files")->text(),
                      QStringLiteral("Adaugă fișiere (CV, documente)"));
        }
    }
}
