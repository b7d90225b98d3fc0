/*
 * Runs the roles API client against a fake platform server and checks what the client sends as
 * well as what the caller gets back. The fixture signs in an account with the admin role and
 * builds the client on that session's API object, so a test starts with a caller the server
 * accepts. Calls go through run, which hands back the result or lets the exception through. Canned
 * replies replace the fake's own answer where a test needs an incomplete, wrongly typed or empty
 * one.
 */
#include "features/roles/roles_api.h"
#include "platform_fixture.h"

#include <functional>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class RolesApiTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        signIn("admin").roles = {"admin"};
        roles = std::make_unique<RolesApi>(session->api());
    }
    fake::FakeUser& addUser(const QString& name) {
        return platform.accounts.addUser(name, name + "@quorvane.test", "parola123");
    }
    std::unique_ptr<RolesApi> roles;
};

} // namespace

TEST_F(RolesApiTest, ListsTheCatalogueAndRoles) {
    const RolesView view = run(roles->list());
    ASSERT_FALSE(view.catalog.empty());
    EXPECT_EQ(view.catalog.front().code, "home.roles");
    ASSERT_EQ(view.roles.size(), 2u);
    EXPECT_EQ(view.roles[0].code, "admin");
    EXPECT_TRUE(view.roles[0].all);
    EXPECT_EQ(view.roles[0].users, 1); // the signed-in administrator
}

TEST_F(RolesApiTest, SearchSendsTheTextAsAFormQueryValue) {
    struct Row {
        QString text;
        QByteArray query;
    };
    // In a form query a space becomes "+", so a typed "+" has to travel as %2B or it would be read
    // back as a space. Other text is escaped per UTF-8 byte: "ă" is two bytes and becomes %C4%83.
    // An unescaped "&" would start a second parameter.
    const std::vector<Row> rows{
        {"ana", "email=ana"},
        {"ana pop", "email=ana+pop"},
        {"a+b@x.ro", "email=a%2Bb%40x.ro"},
        {"ăî&x=1", "email=%C4%83%C3%AE%26x%3D1"},
    };
    for (const auto& row : rows) {
        run(roles->search(row.text));
        const auto req = platform.server.last("GET", "/api/roles/search");
        ASSERT_TRUE(req);
        EXPECT_EQ(req->query, row.query) << row.text.toStdString();
        EXPECT_FALSE(req->hasBody);
    }
}

TEST_F(RolesApiTest, SearchFindsUsersByEmailAndReadsAMissingListAsEmpty) {
    fake::FakeUser& ana = addUser("ana");
    const RoleUsers found = run(roles->search("ana@"));
    ASSERT_EQ(found.users.size(), 1u);
    EXPECT_EQ(found.users[0].uid, ana.uid);
    EXPECT_EQ(found.users[0].email, "ana@quorvane.test");

    // An object without the list of users must read as nobody found, not as an error.
    platform.server.setReply("GET", "/api/roles/search", fake::Reply::json(Json::object()));
    EXPECT_TRUE(run(roles->search("ana")).users.empty());
}

TEST_F(RolesApiTest, RightsPathKeepsTheUidAsOneSegment) {
    fake::FakeUser& odd = addUser("odd");
    // Left unescaped, the slash would split the uid into two path segments and the question mark
    // would start the query.
    odd.uid = "a/b?c";
    odd.roles = {"moderator"};
    const UserRights rights = run(roles->rights(odd.uid));
    EXPECT_EQ(rights.user.uid, "a/b?c");
    EXPECT_EQ(rights.roles, QStringList{"moderator"});
    // Signing in and adding accounts directly on the fake leave nothing in the request log, so the
    // rights call is its sole entry.
    ASSERT_EQ(platform.server.requests().size(), 1);
    EXPECT_EQ(platform.server.requests().back().target, "/api/roles/users/a%2Fb%3Fc/rights");
}

TEST_F(RolesApiTest, SavingSendsBothListsAndReadsTheSavedRights) {
    fake::FakeUser& ion = addUser("ion");
    // Empty lists go out as explicit empty arrays, not as missing keys; this is how a user's
    // rights are cleared.
    const UserRights cleared = run(roles->saveRights(ion.uid, {}, {}));
    auto req = platform.server.last("PUT", "/api/roles/users/" + ion.uid + "/rights");
    ASSERT_TRUE(req);
    EXPECT_EQ(req->body, R"({"roles":[],"actions":[]})");
    EXPECT_TRUE(cleared.roles.isEmpty());
    EXPECT_FALSE(cleared.all);

    const UserRights saved = run(roles->saveRights(ion.uid, {"moderator"}, {"groups.create"}));
    req = platform.server.last("PUT", "/api/roles/users/" + ion.uid + "/rights");
    EXPECT_EQ(req->body, R"({"roles":["moderator"],"actions":["groups.create"]})");
    EXPECT_EQ(saved.roles, QStringList{"moderator"});
    EXPECT_EQ(saved.actions, QStringList{"groups.create"});
    // The platform now grants the role's actions plus the direct one.
    ASSERT_TRUE(ion.actions);
    // This action was not in the request, so it can come only from the moderator role.
    EXPECT_TRUE(ion.actions->contains("lives.start"));
    EXPECT_TRUE(ion.actions->contains("groups.create"));
}

TEST_F(RolesApiTest, RefusalsCarryTheServerMessage) {
    fake::FakeUser& plain = addUser("plain");
    // The API object stays the same and just its token changes, so the existing client now calls
    // as a user without the admin role.
    session->api().setToken(platform.accounts.issueToken(plain.id));
    try {
        run(roles->rights(plain.uid));
        FAIL() << "no refusal";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "Doar administratorii pot schimba rolurile și drepturile.");
    }
}

TEST_F(RolesApiTest, EveryCallNeedsAnObjectReply) {
    fake::FakeUser& ion = addUser("ion");
    const QString rightsPath = "/api/roles/users/" + ion.uid + "/rights";
    struct Row {
        const char* name;
        QByteArray method;
        QString path;
        std::function<void()> call;
    };
    const std::vector<Row> rows{
        {"list", "GET", "/api/roles", [&] { run(roles->list()); }},
        {"search", "GET", "/api/roles/search", [&] { run(roles->search("ion")); }},
        {"rights", "GET", rightsPath, [&] { run(roles->rights(ion.uid)); }},
        {"save", "PUT", rightsPath, [&] { run(roles->saveRights(ion.uid, {}, {})); }},
    };
    for (const auto& row : rows) {
        // The canned reply holds for this method and path until it is replaced or cleared. An
        // array is valid JSON but the wrong type, which must be told apart from a reply with no
        // body.
        platform.server.setReply(row.method, row.path, fake::Reply::json(Json::array()));
        EXPECT_THROW(row.call(), JsonTypeError) << row.name;
        platform.server.setReply(row.method, row.path, fake::Reply::empty());
        // EXPECT_THROW would check the type alone; catching the error by hand also gives access to
        // its text.
        try {
            row.call();
            ADD_FAILURE() << row.name << ": empty reply accepted";
        } catch (const EmptyReplyError& e) {
            EXPECT_EQ(e.text(), "Serverul a trimis un răspuns gol.") << row.name;
        }
        platform.server.clearReply(row.method, row.path);
    }
}
