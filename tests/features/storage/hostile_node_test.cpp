// The storage clients against a node that answers with hostile or broken replies.
#include "features/posts/posts_api.h"
#include "features/storage/store_client.h"

#include "core/api.h"

#include "platform_fixture.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::run;
namespace hostile = fake::hostile;

class HostileNodeTest : public test::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        signIn("ana");
        client = std::make_unique<StoreClient>(*session);
        posts = std::make_unique<PostsApi>(session->api(), *client);
        base = platform.storage.node.url();
        run(client->list(base, 0)); // the ticket, fetched once
    }
    fake::FakeStorage::Store& store() { return platform.storage.store; }
    std::unique_ptr<StoreClient> client;
    std::unique_ptr<PostsApi> posts;
    QString base;
};

enum class Outcome { accepted, tooLarge, cut, none };

const char* nameOf(Outcome o) {
    switch (o) {
    case Outcome::accepted:
        return "accepted";
    case Outcome::tooLarge:
        return "too large";
    case Outcome::cut:
        return "cut";
    case Outcome::none:
        return "none";
    }
    return "?";
}

TEST_F(HostileNodeTest, RepliesPastTheCapsOrCutShortAreRefused) {
    const Json page{{"items", Json::array()}, {"next", 5}};
    const Json posted{{"items", Json::array()}};
    const qint64 pastTheCap = Api::kMaxReplyBytes + 1024;
    const qint64 manyValues = Api::kMaxReplyValues + 10;
    enum class Call { list, postsPage, blobOfUnknownSize };
    struct Row {
        const char* name;
        Call call;
        fake::Reply reply;
        Outcome outcome;
    };
    const std::vector<Row> rows = {
        {"items_page_past_the_byte_cap", Call::list, hostile::oversized(page, pastTheCap),
         Outcome::tooLarge},
        {"items_page_of_too_many_values", Call::list, hostile::crowded(page, manyValues),
         Outcome::tooLarge},
        {"items_page_cut_short", Call::list, hostile::cut(page), Outcome::cut},
        {"posts_page_past_the_byte_cap", Call::postsPage, hostile::oversized(posted, pastTheCap),
         Outcome::tooLarge},
        {"posts_page_of_too_many_values", Call::postsPage, hostile::crowded(posted, manyValues),
         Outcome::tooLarge},
        {"posts_page_cut_short", Call::postsPage, hostile::cut(posted), Outcome::cut},
        {"blob_of_unknown_size_that_never_ends", Call::blobOfUnknownSize, hostile::endless(),
         Outcome::none},
    };
    client->maxBlobBytes = 256 * 1024;
    const QString hex(64, 'a');
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store().calls.clear();
        store().faults.clear();
        platform.storage.node.clearReplies();
        Outcome got = Outcome::accepted;
        try {
            switch (row.call) {
            case Call::list:
                fake::FakeStorage::fault(store(), "GET /api/store/items", 0, row.reply);
                run(client->list(base, 0));
                break;
            case Call::postsPage:
                platform.storage.node.setReply("GET", "/api/posts", row.reply);
                run(posts->page());
                break;
            case Call::blobOfUnknownSize:
                fake::FakeStorage::fault(store(), "GET /api/store/blobs", 0, row.reply);
                if (!run(client->getBlob(base, hex, {}))) got = Outcome::none;
                break;
            }
        } catch (const ReplyTooLargeError&) {
            got = Outcome::tooLarge;
        } catch (const TransportError&) {
            got = Outcome::cut;
        }
        EXPECT_EQ(got, row.outcome) << nameOf(got);
    }
    // The client still works afterwards.
    store().faults.clear();
    EXPECT_NO_THROW(run(client->list(base, 0)));
}

} // namespace
} // namespace quorvane
