// The storage clients against a node that answers with hostile or broken replies.
#include "features/docs/docs_api.h"
#include "features/posts/posts_api.h"
#include "features/storage/store_client.h"

#include "core/api.h"

#include "platform_fixture.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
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
        // Done here so that the faults set by a test meet only the call under test and not the
        // ticket's fetch.
        run(client->list(base, 0)); // the ticket, fetched once
    }
    fake::FakeStorage::Store& store() { return platform.storage.store; }
    std::unique_ptr<StoreClient> client;
    // Built on *client, so it is declared after it and destroyed before it.
    std::unique_ptr<PostsApi> posts;
    QString base;
};

// How a call ended: accepted means it returned normally, tooLarge and cut stand for
// ReplyTooLargeError and TransportError, and none is the empty optional by which getBlob refuses.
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
    // Reached only by a value outside the enumerators, and keeps the function returning a string
    // even then.
    return "?";
}

TEST_F(HostileNodeTest, RepliesPastTheCapsOrCutShortAreRefused) {
    const Json page{{"items", Json::array()}, {"next", 5}};
    const Json posted{{"items", Json::array()}};
    // Both sizes go just past their caps, by 1024 bytes and by ten values, so a byte limit and a
    // value limit are tested separately.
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
    // The download is given no expected size, so this cap alone ends the endless reply; lowering
    // it to 256 KiB keeps the test quick.
    client->maxBlobBytes = 256 * 1024;
    // Only its form matters: 64 lowercase hex digits get past the client's hash check, so the
    // request is really sent.
    const QString hex(64, 'a');
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Faults are counted by call, so both the counters and the faults of the previous row must
        // go before a new one is set. Replies set on the node are kept apart and need their own
        // clearing.
        store().calls.clear();
        store().faults.clear();
        platform.storage.node.clearReplies();
        Outcome got = Outcome::accepted;
        try {
            switch (row.call) {
            case Call::list:
                // The 0 applies the fault to every call of the route, so a repeated request cannot
                // get a good reply.
                fake::FakeStorage::fault(store(), "GET /api/store/items", 0, row.reply);
                run(client->list(base, 0));
                break;
            case Call::postsPage:
                platform.storage.node.setReply("GET", "/api/posts", row.reply);
                run(posts->page());
                break;
            case Call::blobOfUnknownSize:
                fake::FakeStorage::fault(store(), "GET /api/store/blobs", 0, row.reply);
                // getBlob does not throw for a blob past the cap; it returns nothing, which has to
                // be told apart from an accepted download.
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

TEST_F(HostileNodeTest, BlobHashesOtherThanSixtyFourHexDigitsNeverReachAnAddress) {
    const QString good(64, 'a');
    // Has 64 characters, like a good hash, so only a check of each character can refuse it.
    const QString nul = QString(63, 'a') + QChar(0);
    // Drops the requests made by SetUp, so the empty list at the end speaks for this loop alone.
    platform.storage.node.clearRequests();
    for (const QString& hex :
         {QStringLiteral("../acks"), QStringLiteral("../b"), QStringLiteral("?x=1"),
          QString(good).replace(10, 1, '/'), nul, good.toUpper(), good + 'a', QString()}) {
        SCOPED_TRACE(hex.toStdString());
        // The same bad hash has two results: a download reports that there is no blob, an upload
        // throws.
        EXPECT_FALSE(run(client->getBlob(base, hex, {})));
        EXPECT_THROW(run(client->putBlob(base, "i", hex, "x")), InvalidPathError);
    }
    EXPECT_TRUE(platform.storage.node.requests().isEmpty());
}

TEST_F(HostileNodeTest, RedirectsAreFollowedOnlyWithinTheNode) {
    // Stands for a foreign address. It would answer and record a followed redirect, so its empty
    // request list shows that nothing was sent there.
    fake::FakeServer other;
    ASSERT_TRUE(other.listen());
    platform.docs.addTopic("g1", "t1", "Buget");
    platform.docs.addFile("t1", "f1", "plan.txt", "plan");
    DocsApi docs(*client);
    const QByteArray bytes(3000, 'b');
    // mid(7) drops the "sha256:" prefix and leaves the 64 digits that the blob calls take.
    const QString hex = fake::FakeStorage::hashOf(bytes).mid(7);
    store().blobs.insert(hex, bytes);
    const QString away = other.url() + "/api/x";
    enum class Call { list, ack, blob, postsPage, docContent };
    struct Row {
        const char* name;
        Call call;
        int status;
    };
    // The statuses differ on purpose: a 307 keeps the method and the body, so following it would
    // also hand the acks to the other server.
    for (const Row& row :
         {Row{"items_list_302", Call::list, 302}, Row{"acks_307_with_body", Call::ack, 307},
          Row{"blob_302", Call::blob, 302}, Row{"posts_page_301", Call::postsPage, 301},
          Row{"document_content_302", Call::docContent, 302}}) {
        SCOPED_TRACE(row.name);
        store().faults.clear();
        store().calls.clear();
        // The posts and document rows install their redirect with setReply, which stays in force
        // until it is cleared.
        platform.storage.node.clearReplies();
        const fake::Reply redirect = fake::Reply::redirect(row.status, away);
        try {
            switch (row.call) {
            case Call::list:
                fake::FakeStorage::fault(store(), "GET /api/store/items", 0, redirect);
                run(client->list(base, 0));
                break;
            case Call::ack:
                fake::FakeStorage::fault(store(), "POST /api/store/acks", 0, redirect);
                run(client->ack(base, {"i"}, {}));
                break;
            case Call::blob:
                fake::FakeStorage::fault(store(), "GET /api/store/blobs", 0, redirect);
                run(client->getBlob(base, hex, {}));
                break;
            case Call::postsPage:
                platform.storage.node.setReply("GET", "/api/posts", redirect);
                run(posts->page());
                break;
            case Call::docContent:
                platform.storage.node.setReply("GET", "/api/docs/files/f1/content", redirect);
                run(docs.content("f1"));
                break;
            }
            // Reached only when the call returned normally, that is, when the redirect did not
            // stop it.
            ADD_FAILURE() << "followed";
        } catch (const RedirectError& e) {
            EXPECT_EQ(e.text(), "Serverul de storage a redirecționat cererea către altă adresă; "
                                "cererea a fost oprită.");
        }
    }
    EXPECT_TRUE(other.requests().isEmpty()); // neither the ticket nor a body left

    // Within the node a redirect is followed, with the ticket.
    store().faults.clear();
    store().calls.clear();
    // The 1 redirects the first call only. The followed request is the second call of the same
    // route and gets the real list; with 0 it would be redirected again and again.
    fake::FakeStorage::fault(store(), "GET /api/store/items", 1,
                             fake::Reply::redirect(302, "/api/store/items?after=0"));
    EXPECT_NO_THROW(run(client->list(base, 0)));
    const auto asked = platform.storage.node.requestsTo("GET", "/api/store/items");
    ASSERT_GE(asked.size(), 2);
    // The last request is the followed one, and it must still carry the ticket.
    EXPECT_EQ(asked.back().header("authorization"), "Bearer " + client->ticket()->toUtf8());
}

TEST_F(HostileNodeTest, BytesOfAnotherLengthThanListedAreRefused) {
    const QByteArray bytes(3000, 'b');
    const QString hex = fake::FakeStorage::hashOf(bytes).mid(7);
    store().blobs.insert(hex, bytes);
    // The last argument is the listed size. The same 3000 bytes pass when 3000 are listed and are
    // refused when 3001 are.
    EXPECT_TRUE(run(client->getBlob(base, hex, {}, bytes.size())));
    EXPECT_FALSE(run(client->getBlob(base, hex, {}, bytes.size() + 1)));

    platform.storage.node.setReply("GET", "/api/docs/files/f1/content",
                                   fake::Reply::raw(200, "plan", "application/octet-stream"));
    DocsApi docs(*client);
    // "plan" has exactly the 4 bytes listed, so it is accepted.
    EXPECT_EQ(run(docs.content("f1", std::nullopt, 4)), "plan");
    platform.storage.node.setReply(
        "GET", "/api/docs/files/f1/content",
        fake::Reply::raw(200, QByteArray(128 * 1024, 'p'), "application/octet-stream"));
    // The body has 128 * 1024 = 131072 bytes. Against 4 it is too long, and the message names only
    // the listed size; against 204800 it is too short, and the message gives both numbers.
    for (const auto& [listed, text] :
         {std::pair{4, "Documentul primit depășește mărimea lui, 4 octeți."},
          std::pair{200 * 1024, "Documentul primit are 131072 octeți în loc de 204800."}}) {
        try {
            run(docs.content("f1", std::nullopt, listed));
            ADD_FAILURE() << listed << ": accepted";
        } catch (const DocsError& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(text));
        }
    }
}

// A node that sends a blob's head and then each piece when told to.
class TricklingNode {
public:
    TricklingNode() {
        // No port is given, so the system picks a free one and url() reads it back.
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            QTcpSocket* s = server.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                // A request head may come in several pieces, so it is gathered until the blank
                // line that ends it.
                request += s->readAll();
                // Once a socket is kept, later data is only gathered: the head of the reply is
                // sent a single time.
                if (!request.contains("\r\n\r\n") || socket) return;
                socket = s;
                // Announces the full length before any of the body, so the client knows that bytes
                // are missing while the node pauses. length must therefore be set before the
                // client connects.
                s->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                         "Content-Length: " +
                         QByteArray::number(length) + "\r\n\r\n");
            });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
    // Needs a socket, so the caller first waits until a request has come in.
    void send(const QByteArray& piece) {
        socket->write(piece);
        socket->flush();
    }
    qint64 length = 0;
    QTcpServer server;
    QByteArray request;
    // Set when the first full request has arrived, which is what the test waits for; it turns null
    // if the socket is deleted.
    QPointer<QTcpSocket> socket;
};

// On a virtual clock, so the node's pauses pass at once.
class HostileNodeClockTest : public HostileNodeTest {
protected:
    // SetUp runs after construction, so clock already exists when the fixture asks for its timers.
    Timers& timers() override { return clock; }
    test::ManualTimers clock;
};

TEST_F(HostileNodeClockTest, ABlobBodyIsLimitedByItsStallsNotItsLength) {
    const QByteArray bytes(5 * 1000, 'm');
    const QString hex = fake::FakeStorage::hashOf(bytes).mid(7);
    struct Row {
        const char* name;
        int pieces;     // sent, one every pauseMs
        qint64 pauseMs; // of the virtual clock between pieces
        bool arrives;
    };
    // Five pieces over more than four minutes arrive; a node silent for
    // longer than the stall limit mid-body does not.
    for (const Row& row : {Row{"slow_but_steady", 5, StoreClient::kBlobStallMs - 1000, true},
                           Row{"stalled_mid_body", 2, StoreClient::kBlobStallMs + 1000, false}}) {
        SCOPED_TRACE(row.name);
        TricklingNode node;
        node.length = bytes.size();
        // Bytes received so far, worked out from the reported fraction: 0.4 of 5000 is 2000.
        qint64 seen = 0;
        bool done = false;
        std::optional<QByteArray> got;
        bool timedOut = false;
        // Kept in a named variable because the coroutine uses the lambda's captures until it ends.
        auto download = [&]() -> QCoro::Task<> {
            try {
                got = co_await client->getBlob(
                    node.url(), hex, [&](double f) { seen = qint64(f * bytes.size()); },
                    bytes.size());
            } catch (const TimeoutError&) {
                timedOut = true;
            }
            // Set after success and after a time-out alike, so it tells only that the download is
            // over.
            done = true;
        };
        // The task starts running at once and suspends at the network, leaving the test free to
        // play the node.
        auto task = download();
        ASSERT_TRUE(test::waitUntil([&] { return bool(node.socket); }));
        // Checking done keeps the loop from sending to a download that has already timed out.
        for (int i = 0; i < row.pieces && !done; ++i) {
            node.send(bytes.mid(i * 1000, 1000));
            // The clock moves only after the client has reported the piece, so the pause counts
            // from bytes that really arrived.
            ASSERT_TRUE(test::waitUntil([&] { return seen >= (i + 1) * 1000; }));
            clock.advance(row.pauseMs);
        }
        ASSERT_TRUE(test::waitUntil([&] { return done; }));
        run(std::move(task));
        EXPECT_EQ(got.has_value(), row.arrives);
        EXPECT_EQ(timedOut, !row.arrives);
        if (got) {
            EXPECT_EQ(*got, bytes);
        }
    }
}

} // namespace
} // namespace quorvane
