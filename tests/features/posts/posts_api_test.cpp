// The posts client against the fake storage server.
#include "features/posts/posts_api.h"
#include "features/storage/store_client.h"

#include "platform_fixture.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::run;

class PostsApiTest : public test::PlatformFixture {
protected:
    // The base part runs first, and the sign-in comes before the clients are built on the session.
    // Destruction goes in reverse order of declaration, so the api ends before the store it was
    // built with.
    void SetUp() override {
        PlatformFixture::SetUp();
        ana = &signIn("ana");
        store = std::make_unique<StoreClient>(*session);
        api = std::make_unique<PostsApi>(session->api(), *store);
    }
    fake::FakeUser* ana = nullptr;
    std::unique_ptr<StoreClient> store;
    std::unique_ptr<PostsApi> api;
};

TEST_F(PostsApiTest, PagesFollowTheCursor) {
    platform.posts.pageSize = 2;
    // Dates fall as the number rises, p0 on the 25th to p4 on the 21st, so a newest-first listing
    // returns p0 to p4. The cursor is the id of a page's last post.
    for (int i = 0; i < 5; ++i)
        platform.posts.addPost(QString("p%1").arg(i), "dan", "2026-12-2" + QString::number(5 - i));
    const PostsPage first = run(api->page());
    ASSERT_EQ(first.items.size(), 2u);
    EXPECT_EQ(first.items[0].id, "p0");
    EXPECT_EQ(first.next, "p1");
    const auto asked = platform.storage.node.last("GET", "/api/posts");
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->query.isEmpty());
    EXPECT_TRUE(asked->header("authorization").isEmpty()); // the listing goes without the ticket

    const PostsPage last = run(api->page("p3"));
    ASSERT_EQ(last.items.size(), 1u);
    EXPECT_EQ(last.items[0].id, "p4");
    EXPECT_FALSE(last.next);

    // Left raw, the & would end the value and start another parameter.
    run(api->page("a b&c"));
    EXPECT_EQ(platform.storage.node.last("GET", "/api/posts")->query, "before=a%20b%26c");
}

// The message comes from the body's "message" field; an empty body, a body without that field or
// text that is not JSON falls back to "Eroare" and the status, as 502 gives "Eroare 502".
TEST_F(PostsApiTest, ErrorRepliesCarryTheServersMessage) {
    struct Case {
        const char* name;
        fake::Reply reply;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"message_404", fake::Reply::json({{"message", "Nu există."}}, 404), "Nu există."},
        {"empty_500", fake::Reply::raw(500, {}), "Eroare 500"},
        {"no_message_400", fake::Reply::json({{"error", "x"}}, 400), "Eroare 400"},
        {"not_json_502", fake::Reply::raw(502, "<html>Bad gateway</html>"), "Eroare 502"},
    };
    for (const Case& c : cases) {
        platform.storage.node.setReply("GET", "/api/posts", c.reply);
        try {
            run(api->page());
            // Reached when nothing was thrown, which the catch alone would let pass unnoticed.
            ADD_FAILURE() << c.name;
        } catch (const ApiError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.name;
        }
    }
    platform.storage.node.setReply("GET", "/api/posts", fake::Reply::json(Json::array()));
    EXPECT_THROW(run(api->page()), JsonTypeError); // a success that is not an object
}

TEST_F(PostsApiTest, NoStorageNodeFailsBeforeAnyRequest) {
    platform.storage.urls = QStringList{};
    try {
        run(api->page());
        ADD_FAILURE();
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "Niciun server de storage");
    }
    EXPECT_TRUE(platform.storage.node.requestsTo("GET", "/api/posts").isEmpty());
}

// Unlike the listing, creating a post carries the storage ticket, whose text starts with "st-".
// The second deletion shows that the server's own message reaches the caller.
TEST_F(PostsApiTest, CreateAndDeleteGoWithTheTicket) {
    const Post created =
        run(api->create(Json{{"id", "pst_1"}, {"visibility", {{"type", "public"}}}}));
    EXPECT_EQ(created.id, "pst_1");
    EXPECT_TRUE(platform.storage.node.last("POST", "/api/posts")
                    ->header("authorization")
                    .startsWith("Bearer st-"));
    EXPECT_EQ(platform.storage.node.last("POST", "/api/posts")->header("content-type"),
              "application/json");
    run(api->deletePost("pst_1"));
    EXPECT_TRUE(platform.posts.posts.empty());
    try {
        run(api->deletePost("pst_1"));
        ADD_FAILURE();
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "Postarea nu există.");
    }
    EXPECT_EQ(platform.storage.ticketsIssued(), 1); // one ticket serves every request
}

// Unencoded slashes would split the id into several path segments, and the ".." could be resolved
// away, so that another address is asked.
TEST_F(PostsApiTest, IdsAreEncodedAsOnePathSegment) {
    platform.posts.addPost("a/../b", ana->uid, "2026-12-27");
    run(api->deletePost("a/../b"));
    EXPECT_EQ(platform.storage.node.last("DELETE", "/api/posts/a%2F..%2Fb")->path,
              "/api/posts/a%2F..%2Fb");
    EXPECT_TRUE(platform.posts.posts.empty());
}

TEST_F(PostsApiTest, RefusedTicketIsRenewedOnce) {
    run(api->create(Json{{"id", "p"}}));
    // The tickets add up as 1 for the first create, 1 after this invalidation and 1 after the 401.
    // The second 401 goes to the caller, so a server that keeps refusing cannot cause an endless
    // loop.
    store->invalidate();
    platform.storage.node.setReply("POST", "/api/posts", fake::Reply::error(401, "expirat"));
    try {
        run(api->create(Json{{"id", "q"}}));
        ADD_FAILURE();
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "expirat");
    }
    EXPECT_EQ(platform.storage.node.requestsTo("POST", "/api/posts").size(),
              3); // first, then one retry
    EXPECT_EQ(platform.storage.ticketsIssued(), 3);
}

TEST_F(PostsApiTest, UploadPartTypeFollowsTheMime) {
    // A usable type is one name, a slash and another name; "video" has no slash and "a/b/c" has
    // two, so both go out as plain bytes.
    const std::vector<std::pair<QString, QByteArray>> cases = {
        {"image/png", "image/png"},
        {"video", "application/octet-stream"},
        {"a/b/c", "application/octet-stream"},
    };
    for (const auto& [mime, sent] : cases) {
        const StoredFile f = run(api->upload("bytes", "poză \"1\".png", mime));
        EXPECT_EQ(platform.posts.uploads.back().contentType, sent) << mime.toStdString();
        EXPECT_EQ(platform.posts.uploads.back().bytes, "bytes");
        EXPECT_EQ(f.size, 5);
        EXPECT_TRUE(f.hash.startsWith("sha256:"));
    }
    // A raw quote would end the quoted file name in the part's header, so each becomes an
    // underscore, while the letter ă stays.
    EXPECT_EQ(platform.posts.uploads.back().filename, "poză _1_.png");
}

TEST_F(PostsApiTest, SlowUploadEndsAtItsLimit) {
    api->uploadTimeoutMs = 300; // the 600 s limit, scaled down
    platform.storage.node.setDelay("POST", "/api/files", -1);
    EXPECT_THROW(run(api->upload("x", "a.bin", "application/x")), TimeoutError);
}

TEST_F(PostsApiTest, FileAddresses) {
    const QString hex(64, 'c');
    EXPECT_EQ(api->fileUrl("sha256:" + hex),
              platform.url() + "/files/sha256:" + hex); // before any node is known
    // From here on the node's address is used. The list is remembered, so replacing the platform's
    // list on the next line does not affect the address built after it.
    run(store->urls());
    platform.storage.urls = QStringList{"http://node.test"};
    EXPECT_EQ(api->fileUrl(hex), platform.storage.node.url() + "/files/" + hex);
    // A hash is 64 lowercase hex digits, with or without the prefix. A path, capitals, a short
    // value and an empty one give no address at all.
    for (const QString& bad :
         {QString("../x"), QString("sha256:") + QString(64, 'C'), QString("sha256:abc"), QString()})
        EXPECT_FALSE(api->fileUrl(bad)) << bad.toStdString();
}

TEST(PostsApiRecords, EmptyAndTruncatedValues) {
    const EmbedCopy copy = EmbedCopy::fromJson(Json::object());
    EXPECT_EQ(copy.toJson().dump(), R"({"id":"","ready":false})");
    EXPECT_EQ(StoredFile::fromJson(Json{{"size", 12.7}}).size, 12);
    // A list of the wrong type reads as empty and a null entry as an empty string, which keeps the
    // other entries in position; a wrong type for a flag or a hash throws instead.
    EXPECT_EQ(EmbedCopy::fromJson(Json::parse(R"({"images":"x"})")).images, QStringList());
    EXPECT_EQ(EmbedCopy::fromJson(Json::parse(R"({"images":[null,"a"]})")).images,
              QStringList({"", "a"}));
    EXPECT_THROW(EmbedCopy::fromJson(Json::parse(R"({"ready":"da"})")), JsonTypeError);
    EXPECT_THROW(StoredFile::fromJson(Json::parse(R"({"hash":1})")), JsonTypeError);
    // The dump is compared as text, so the order of the keys counts too: url comes before site.
    EXPECT_EQ(LinkPreview::fromJson(Json::parse(R"({"url":"u","site":"s"})")).toJson().dump(),
              R"({"url":"u","site":"s"})");
}

} // namespace
} // namespace quorvane
