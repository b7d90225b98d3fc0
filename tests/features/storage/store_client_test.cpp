// The storage nodes' client against the fake nodes and main server.
#include "features/storage/store_client.h"

#include "core/api.h"

#include "platform_fixture.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

using test::run;

// Sets only what the store needs to route an item; the other fields keep their defaults until a
// test fills them.
StoreItem itemOf(const QString& id, StoreKind kind, const QStringList& to) {
    StoreItem item;
    item.id = id;
    item.kind = kind;
    item.to = to;
    return item;
}

// Signs in and builds the client but sends nothing to the nodes, so each test sees the first
// ticket being fetched and can set the kind of ticket beforehand.
class StoreClientTest : public test::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ana = &signIn("ana");
        client = std::make_unique<StoreClient>(*session);
        base = platform.storage.node.url();
    }
    // Tickets come from the main server and not from the storage nodes, so they are counted there.
    int ticketAsks() const {
        return int(platform.server.requestsTo("GET", "/api/storage/ticket").size());
    }
    // Points to the user that signIn returned; not owned here.
    fake::FakeUser* ana = nullptr;
    std::unique_ptr<StoreClient> client;
    QString base;
};

TEST_F(StoreClientTest, RequestsStartedTogetherShareOneTicket) {
    auto both = [this]() -> QCoro::Task<> {
        // Both requests start before either is awaited, so the second finds the ticket's fetch
        // still under way. Awaiting the first one earlier would only test reuse of a finished
        // ticket.
        auto first = client->list(base, 0);
        auto second = client->list(base, 0);
        co_await first;
        co_await second;
    };
    run(both());
    EXPECT_EQ(ticketAsks(), 1);
    EXPECT_EQ(platform.storage.node.requestsTo("GET", "/api/store/items").size(), 2);
}

TEST_F(StoreClientTest, ShortTicketsGiveEachNodeTheirGroupListOnce) {
    platform.storage.shortTickets = true;
    // Both nodes are announced, so one ticket has to serve them both.
    platform.storage.urls = QStringList{base, platform.storage.node2.url()};
    run(client->list(base, 0));
    run(client->list(platform.storage.node2.url(), 0));
    EXPECT_EQ(platform.server.last("GET", "/api/storage/ticket")->query, "short=true");
    for (fake::FakeServer* node : {&platform.storage.node, &platform.storage.node2}) {
        const auto given = node->requestsTo("POST", "/api/ticket/groups");
        // One group list per node, although the two nodes share the single ticket counted below.
        ASSERT_EQ(given.size(), 1);
        EXPECT_EQ(given[0].header("content-type"), "text/plain; charset=utf-8");
        EXPECT_TRUE(given[0].body.startsWith("g:"));
    }
    EXPECT_EQ(ticketAsks(), 1);
}

TEST_F(StoreClientTest, NodeTakingNoGroupListsTurnsShortTicketsOff) {
    platform.storage.shortTickets = true;
    platform.storage.store.takesGroupLists = false;
    // The fake hands a full ticket when asked with "short" false.
    run(client->list(base, 0));
    const auto asks = platform.server.requestsTo("GET", "/api/storage/ticket");
    // One call to list leads to two ticket requests: the short ticket is given up when the node
    // does not take the list, and a full one is fetched in its place.
    ASSERT_EQ(asks.size(), 2);
    EXPECT_EQ(asks[0].query, "short=true");
    EXPECT_EQ(asks[1].query, "short=false");
    EXPECT_FALSE(client->shortTickets());
    client->reset();
    // The switch to full tickets lasts until reset(), after which short ones are tried again.
    EXPECT_TRUE(client->shortTickets());
}

TEST_F(StoreClientTest, NodeAskingForTheListGetsItAndTheRequestIsRepeated) {
    platform.storage.shortTickets = true;
    run(client->list(base, 0)); // the list is given once here
    // The node forgets it: the next request is answered 428 first.
    platform.storage.store.listGiven.clear();
    run(client->list(base, 0));
    // One list from the first call and one given after the 428.
    EXPECT_EQ(platform.storage.node.requestsTo("POST", "/api/ticket/groups").size(), 2);
    // One request from the first call, then the one answered 428 and its repetition.
    EXPECT_EQ(platform.storage.node.requestsTo("GET", "/api/store/items").size(), 3);
}

TEST_F(StoreClientTest, StatusesBecomeStoreErrors) {
    struct Case {
        const char* name;
        fake::Reply reply;
        int status;
        // Requests expected at the node. Only the 401 is tried twice, the second time after a new
        // ticket; the 428 is final here because the client has no group list to give.
        int attempts;
    };
    const std::vector<Case> cases = {
        {"needs_list_without_one", fake::Reply::error(428, "lista"), 428, 1},
        {"refused", fake::Reply::error(400, "nu"), 400, 1},
        {"server_error", fake::Reply::raw(500, "x"), 500, 1},
        {"ticket_refused_twice", fake::Reply::error(401, "t"), 401, 2},
    };
    for (const Case& c : cases) {
        // The count at the end of the loop is per row, so earlier requests must go.
        platform.storage.node.clearRequests();
        platform.storage.node.setReply("POST", "/api/store/items", c.reply);
        try {
            run(client->putItem(base, itemOf("a", StoreKind::chat, {"u"})));
            ADD_FAILURE() << c.name;
        } catch (const StoreError& e) {
            EXPECT_EQ(e.status(), c.status) << c.name;
            // For the first row the text has to begin with "storage 428: ".
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("storage %1: ").arg(c.status)))
                << c.name;
        }
        EXPECT_EQ(platform.storage.node.requestsTo("POST", "/api/store/items").size(), c.attempts)
            << c.name;
    }
}

TEST_F(StoreClientTest, ItemsAndAcksTravelInTheirWireForm) {
    // The slash in the id is deliberate: it stays as it is in JSON but must be escaped in an
    // address.
    StoreItem item = itemOf("p/1", StoreKind::post, {"dan"});
    item.groupId = "g";
    item.body = Json{{"id", "p/1"}};
    StoreBlobRef ref;
    ref.hash = "sha256:00";
    ref.size = 1;
    ref.mime = "image/png";
    item.blobs.push_back(ref);
    const StoreItem stored = run(client->putItem(base, item));
    // The request carries no author, as the body below shows; the stored item comes back with the
    // signed-in user.
    EXPECT_EQ(stored.author, ana->uid);
    ASSERT_EQ(stored.blobs.size(), 1u);
    // The item only names the blob. Its bytes were not uploaded, so the node reports it as
    // missing.
    EXPECT_EQ(stored.blobs[0].available, false);
    const auto put = platform.storage.node.last("POST", "/api/store/items");
    EXPECT_EQ(put->header("content-type"), "application/json");
    // Compared as a whole string, so the order of the keys counts as well as their values.
    EXPECT_EQ(
        put->body,
        R"({"id":"p/1","kind":"post","groupId":"g","to":["dan"],"body":{"id":"p/1"},"blobs":[{"hash":"sha256:00","size":1,"mime":"image/png"}]})");

    run(client->deleteItem(base, "p/1"));
    const auto deleted = platform.storage.node.requests().back();
    // Unescaped, the slash would split the id into two path segments.
    EXPECT_EQ(deleted.path, "/api/store/items/p%2F1");

    const QByteArray bytes = "poza";
    const QString hex = fake::FakeStorage::hashOf(bytes).mid(7);
    run(client->putBlob(base, "p 1&x", hex, bytes));
    const auto blob = platform.storage.node.last("PUT", "/api/store/blobs/" + hex);
    ASSERT_TRUE(blob);
    // The space and the ampersand are escaped; a bare ampersand would end the item parameter and
    // begin another.
    EXPECT_EQ(blob->query, "item=p%201%26x");
    EXPECT_EQ(blob->header("content-type"), "application/octet-stream");

    platform.storage.node.clearRequests();
    // With nothing to acknowledge no request is sent at all.
    run(client->ack(base, {}, {}));
    EXPECT_TRUE(platform.storage.node.requests().isEmpty());
    run(client->ack(base, {"a"}, {}));
    const auto acked = platform.storage.node.last("POST", "/api/store/acks");
    ASSERT_TRUE(acked);
    // The empty list of blobs is still written out.
    EXPECT_EQ(acked->body, R"({"items":["a"],"blobs":[]})");
}

TEST_F(StoreClientTest, TicketsAreRenewedBeforeTheyExpire) {
    platform.storage.ticketSeconds = 100; // inside the renewal margin
    run(client->list(base, 0));
    run(client->list(base, 0));
    // A ticket of 100 seconds already counts as due for renewal when it arrives, so each of the
    // two calls fetches its own.
    EXPECT_EQ(ticketAsks(), 2);
    platform.storage.ticketSeconds = 3600;
    run(client->list(base, 0));
    run(client->list(base, 0));
    // The third call still holds a short-lived ticket and asks again; the fourth reuses the one of
    // 3600 seconds. That makes 2 + 1 asks.
    EXPECT_EQ(ticketAsks(), 3);
}

TEST_F(StoreClientTest, InvalidateDuringAFetchKeepsTheFetchedTicketForItsWaiters) {
    // Keeps the ticket's reply back, so that invalidate() runs while the fetch is still pending.
    platform.server.setDelay("GET", "/api/storage/ticket", 100);
    auto racing = [this]() -> QCoro::Task<> {
        auto waiting = client->list(base, 0);
        client->invalidate();
        // The waiting request must complete with the ticket it waited for, though that ticket was
        // invalidated meanwhile.
        co_await waiting;
    };
    run(racing());
    EXPECT_FALSE(client->ticket()); // not kept as the current one
    platform.server.clearReplies();
    run(client->list(base, 0));
    // The first fetch plus one for this call, which found no current ticket.
    EXPECT_EQ(ticketAsks(), 2);
}

TEST_F(StoreClientTest, BlobDownloads) {
    const QByteArray bytes(5000, 'z');
    const QString hex = fake::FakeStorage::hashOf(bytes).mid(7);
    platform.storage.store.blobs.insert(hex, bytes);
    std::vector<double> seen;
    const auto got = run(client->getBlob(
        base, hex, [&](double f) { seen.push_back(f); }, 5000));
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, bytes);
    ASSERT_FALSE(seen.empty());
    // Progress is a fraction of the size, so the last report must be the complete 1.0.
    EXPECT_DOUBLE_EQ(seen.back(), 1.0);

    EXPECT_FALSE(run(client->getBlob(base, QString(64, 'a'), {}))); // the node lacks it
    // 5000 bytes arrive where 100 were announced, which gives an empty result and not an
    // exception.
    EXPECT_FALSE(run(client->getBlob(base, hex, {}, 100)));         // larger than announced

    // A refused ticket also gives an empty result for a download, unlike putItem, which tries
    // again and then throws.
    platform.storage.node.setReply("GET", "/api/store/blobs/" + hex, fake::Reply::error(401, "t"));
    EXPECT_FALSE(run(client->getBlob(base, hex, {})));
    EXPECT_FALSE(client->ticket()); // dropped, no second attempt
}

// The same client on a virtual clock, so its time-outs pass at once.
class StoreClientClockTest : public StoreClientTest {
protected:
    // Replaces the fixture's timers before SetUp builds the session and the client, so their time
    // limits follow this clock.
    Timers& timers() override { return clock; }
    test::ManualTimers clock;
};

TEST_F(StoreClientClockTest, ConnectionFaultsFailTheRequestWithoutAStatus) {
    const QByteArray bytes(3000, 'b');
    const QString hex = fake::FakeStorage::hashOf(bytes).mid(7);
    platform.storage.store.blobs.insert(hex, bytes);
    // Tells apart the ways a call can end: status is an error reply from the node, connection a
    // failure without one, and none the empty optional of getBlob.
    enum class Outcome { ok, none, timeout, connection, status };
    fake::Reply cut = fake::Reply::raw(200, bytes, "application/octet-stream");
    // Breaks off after 10 of the 3000 bytes.
    cut.cutAfter = 10;
    fake::Reply endless = fake::Reply::raw(200, bytes, "application/octet-stream");
    // Goes on sending past the 3000 bytes that the download expects.
    endless.endless = true;
    struct Case {
        const char* name;
        const char* route;
        fake::Reply reply;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        {"list_reset", "GET /api/store/items", fake::Reply::reset(), Outcome::connection},
        {"list_past_the_time_out", "GET /api/store/items", fake::Reply::silent(), Outcome::timeout},
        {"list_cut", "GET /api/store/items",
         [] {
             // Built in a lambda called on the spot, because the cut has to be set on the reply
             // before it enters the table.
             fake::Reply r = fake::Reply::json({{"items", Json::array()}, {"next", 0}});
             r.cutAfter = 5;
             return r;
         }(),
         Outcome::connection},
        {"list_refused", "GET /api/store/items", fake::Reply::error(503, "jos"), Outcome::status},
        {"blob_reset", "GET /api/store/blobs", fake::Reply::reset(), Outcome::connection},
        {"blob_head_past_the_time_out", "GET /api/store/blobs", fake::Reply::silent(),
         Outcome::timeout},
        {"blob_cut", "GET /api/store/blobs", cut, Outcome::connection},
        {"blob_endless_past_its_size", "GET /api/store/blobs", endless, Outcome::none},
        {"blob_missing", "GET /api/store/blobs", fake::Reply::error(404, "nu"), Outcome::none},
    };
    run(client->list(base, 0)); // the ticket, fetched once
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.storage.store.calls.clear();
        platform.storage.store.faults.clear();
        // Every call of the row: the network layer repeats a request once by
        // itself when the connection drops before an answer.
        fake::FakeStorage::fault(platform.storage.store, c.route, 0, c.reply);
        // The route also decides which client call the row makes.
        const bool blob = QString(c.route).contains("blobs");
        bool done = false;
        auto attempt = [&]() -> QCoro::Task<Outcome> {
            Outcome out = Outcome::ok;
            try {
                if (blob) {
                    // The size is passed on so that the endless reply is recognised as too long
                    // and dropped.
                    const auto got = co_await client->getBlob(base, hex, {}, bytes.size());
                    out = got ? Outcome::ok : Outcome::none;
                } else {
                    co_await client->list(base, 0);
                }
            } catch (const StoreError&) {
                out = Outcome::status;
            } catch (const TimeoutError&) {
                // The first matching handler wins, so the time-out and the status must be caught
                // ahead of the general std::exception, which would otherwise report them as
                // connection faults.
                out = Outcome::timeout;
            } catch (const std::exception&) {
                out = Outcome::connection;
            }
            // Stops the clock loop below, whatever the outcome was.
            done = true;
            co_return out;
        };
        auto task = attempt();
        // The clock moves a second at a time, only while nothing has answered.
        for (int second = 0; second < 30 && !done; ++second) {
            // Real replies get a moment before the time moves; otherwise a quick reset or cut
            // could be taken for a time-out.
            test::settle(5);
            if (!done) clock.advance(1000);
        }
        EXPECT_EQ(run(std::move(task)), c.outcome);
    }

    // A fault waits for its call.
    platform.storage.store.calls.clear();
    platform.storage.store.faults.clear();
    // The 2 picks the second call of the route, counted from the clearing above: the first and the
    // third succeed and only the middle one gets the 503.
    fake::FakeStorage::fault(platform.storage.store, "GET /api/store/items", 2,
                             fake::Reply::error(503, "jos"));
    EXPECT_NO_THROW(run(client->list(base, 0)));
    EXPECT_THROW(run(client->list(base, 0)), StoreError);
    EXPECT_NO_THROW(run(client->list(base, 0)));
}

} // namespace
} // namespace quorvane
