/*
 * Drives ExmediaApi against the fake platform and checks the lists it reads, the source tree it
 * keeps between calls and the errors it throws. The fixture signs in one user and gives that
 * account two lists that share one tree and one version, so a second mine() can name that version
 * in "have" and still return the tree. The kept tree outlives a single ExmediaApi, since api()
 * builds a new one for every call, so the cache is cleared before and after each test.
 */
#include "features/exmedia/exmedia_api.h"
#include "platform_fixture.h"

using namespace quorvane;
using namespace quorvane::test;

namespace {

class ExmediaApiTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ExmediaApi::clearCache();
        ana = &signIn("ana");
        tree = {{"id", "root"},
                {"children", Json::array({{{"name", "Digi24"}, {"url", "https://x/d24.m3u8"}}})}};
        platform.exmedia.listsOf[ana->uid] = {
            {"g1", "Vecinii", "view", false, "v 1&2", tree, Json()},
            {"g2", "Fermierii", "edit", true, "v 1&2", tree,
             Json{{"pinned", Json::array({"Digi24"})}}},
        };
    }
    void TearDown() override { ExmediaApi::clearCache(); }
    ExmediaApi api() { return ExmediaApi(session->api()); }
    QByteArray lastTarget() const { return platform.server.requests().last().target; }

    fake::FakeUser* ana = nullptr;
    Json tree;
};

} // namespace

TEST_F(ExmediaApiTest, ListsReadAndTheTreeIsKeptForTheNextAsk) {
    const std::vector<ExmList> first = run(api().mine());
    EXPECT_EQ(lastTarget(), "/api/exmedia/mine");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1].groupName, "Fermierii");
    EXPECT_EQ(first[1].mode, "edit");
    EXPECT_TRUE(first[1].canEdit);
    EXPECT_EQ(first[1].extra->dump(), R"({"pinned":["Digi24"]})");
    EXPECT_FALSE(first[0].extra.has_value());
    EXPECT_EQ(first[0].source, tree);

    // The server now leaves the tree out; the lists get the kept one.
    const std::vector<ExmList> second = run(api().mine());
    // The version "v 1&2" is chosen to need escaping: the space becomes %20 and the ampersand %26.
    // A raw ampersand would end the value and start another parameter.
    EXPECT_EQ(lastTarget(), "/api/exmedia/mine?have=v%201%262");
    EXPECT_EQ(QString::fromUtf8(platform.server.requests().last().query), "have=v%201%262");
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].source, tree);
    EXPECT_EQ(second[1].source, tree);
    EXPECT_EQ(second, first);
}

TEST_F(ExmediaApiTest, TheKeptTreeNeverCrossesSignInsOrVersions) {
    run(api().mine());

    // Another account on the same server asks without "have" and gets its own lists.
    fake::FakeUser& mihai = platform.accounts.addUser("mihai", "mihai@quorvane.test", "parola123");
    session->api().setToken(platform.accounts.issueToken(mihai.id));
    EXPECT_TRUE(run(api().mine()).empty());
    EXPECT_EQ(lastTarget(), "/api/exmedia/mine");

    // A list without a tree whose version is not the kept one stays without one.
    session->api().setToken(token);
    // Asks once more under the fixture's own token, so a tree of version "v 1&2" is at hand when
    // the fixed reply names "v9" without a tree. The mismatch must leave source empty instead of
    // lending the old tree.
    run(api().mine());
    platform.server.setReply(
        "GET", "/api/exmedia/mine",
        fake::Reply::json(
            {{"lists", Json::array({{{"groupId", "g1"}, {"sourceVersion", "v9"}}})}}));
    const std::vector<ExmList> lists = run(api().mine());
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_FALSE(lists[0].source.has_value());
}

TEST_F(ExmediaApiTest, FailuresAreThrown) {
    platform.server.setReply("GET", "/api/exmedia/mine",
                             fake::Reply::error(403, "Nu ai acces la fluxuri."));
    try {
        run(api().mine());
        // Reached only when the call returns normally; without this line a missing exception would
        // pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "Nu ai acces la fluxuri.");
    }
    platform.server.setReply("GET", "/api/exmedia/mine", fake::Reply::json(Json::array()));
    EXPECT_THROW(run(api().mine()), JsonTypeError);
    platform.server.setReply("GET", "/api/exmedia/mine",
                             fake::Reply::json({{"lists", Json::array({{{"canEdit", "da"}}})}}));
    EXPECT_THROW(run(api().mine()), JsonTypeError);
}
