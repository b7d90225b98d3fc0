/*
 * Checks the API client from both ends: what a request looks like when it reaches the server, and
 * which result or error the caller gets back. Most tests script a reply on the faked server, run
 * one call to its end and compare the error's type and its Romanian text. Bare TCP servers stand
 * in where the connection itself has to fail. Timeouts, ping and upload speed run on a clock the
 * tests move by hand, so nothing waits in real time for them.
 */
#include "core/api.h"
#include "core/route_path.h"
#include "platform_fixture.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class ApiTest : public PlatformFixture {
protected:
    // Puts the client on the test's clock: advance() lets the timeout expire, and moveClock()
    // makes a request seem to have taken that long.
    Timers& timers() override { return clock; }
    Api& api() { return session->api(); }
    ManualTimers clock;
};

// One of expectJson and expectError is set and the other is null; a non-null expectError picks the
// branch that must throw.
struct DecodeRow {
    const char* name;
    int status;
    QByteArray body;
    const char* expectJson;  // on success
    const char* expectError; // ApiError message, or null
};

} // namespace

TEST_F(ApiTest, DecodesRepliesAndErrors) {
    // An error's message is taken from the body's "message", even when it is a number (12 gives
    // "12"). Without one, as with an empty body, a list or a map lacking the key, the text is
    // "Eroare " and the status.
    const std::vector<DecodeRow> rows{
        {"empty 204 is null", 204, "", "null", nullptr},
        {"map", 200, R"({"a":1})", R"({"a":1})", nullptr},
        {"bare number", 200, "42", "42", nullptr},
        {"server message", 500, R"({"message":"Grupul nu există."})", nullptr, "Grupul nu există."},
        {"empty 500", 500, "", nullptr, "Eroare 500"},
        {"map without message", 403, R"({"error":"x"})", nullptr, "Eroare 403"},
        {"list body", 400, R"([1,2])", nullptr, "Eroare 400"},
        {"non-text message", 409, R"({"message":12})", nullptr, "12"},
    };
    for (const auto& row : rows) {
        platform.server.setReply("GET", "/api/probe",
                                 fake::Reply::raw(row.status, row.body, "application/json"));
        if (row.expectError) {
            try {
                run(api().get("/probe"));
                ADD_FAILURE() << row.name << ": no error";
            } catch (const ApiError& e) {
                EXPECT_EQ(e.message(), row.expectError) << row.name;
                // The text shown for a failure must be the server's message as it stands, with
                // nothing added.
                EXPECT_EQ(failureText(e), row.expectError) << row.name;
            }
        } else {
            // Compared as compact text, so the 204 with no body has to come out as the JSON value
            // null.
            EXPECT_EQ(run(api().get("/probe")).dump(), row.expectJson) << row.name;
        }
    }
}

TEST_F(ApiTest, MalformedBodiesAreFormatErrorsWhateverTheStatus) {
    // Brackets are balanced, so this is valid JSON and only its depth can get it refused. It sits
    // under "message" of a 500, where the client looks for the error text.
    QByteArray deepMessage = R"({"message":)";
    for (int i = 0; i < 10000; ++i)
        deepMessage += '[';
    deepMessage += QByteArray(10000, ']') + "}";
    struct Row {
        const char* name;
        int status;
        QByteArray body;
    };
    // The row with a NUL gives its length, 7 + 1 + 4 = 12 bytes, because a QByteArray made from a
    // plain C string would end at the NUL and leave a valid body. The 502 must not turn into
    // "Eroare 502": the body's form is judged before the status.
    const std::vector<Row> rows{
        {"html on success", 200, "<html>proxy</html>"},
        {"html from a gateway", 502, "<html>proxy</html>"},
        {"number beyond a double", 200, R"({"n":1e400})"},
        {"NUL then more text", 200,
         QByteArray(R"({"a":1})"
                    "\0"
                    "junk",
                    12)},
        {"error message nested ten thousand deep", 500, deepMessage},
    };
    for (const auto& row : rows) {
        platform.server.setReply("GET", "/api/probe",
                                 fake::Reply::raw(row.status, row.body, "application/json"));
        try {
            run(api().get("/probe"));
            ADD_FAILURE() << row.name << ": accepted";
        } catch (const JsonFormatError& e) {
            // Romanian only: nothing of the parser's own message.
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Răspunsul serverului "))) << row.name;
            EXPECT_FALSE(e.text().contains("parse")) << row.name;
        } catch (const std::exception& e) {
            // Handlers are tried in order, so this one sees what was not a JsonFormatError, such
            // as an exception from the parser that nobody translated.
            ADD_FAILURE() << row.name << ": escaped as " << e.what();
        }
    }
}

TEST_F(ApiTest, RepliesBeyondTheCapAreRefused) {
    // A valid JSON string two bytes over the cap, counting its quotes, so size is the only ground
    // for refusing it.
    QByteArray body = "\"" + QByteArray(Api::kMaxReplyBytes, 'x') + "\"";
    platform.server.setReply("GET", "/api/big",
                             fake::Reply::raw(200, std::move(body), "application/json"));
    try {
        run(api().get("/big"));
        ADD_FAILURE() << "accepted";
    } catch (const ReplyTooLargeError& e) {
        EXPECT_EQ(e.text(), "Răspunsul serverului depășește limita de 32 MiB.");
    }
    // The client still works afterwards.
    platform.server.setReply("GET", "/api/small", fake::Reply::json({{"ok", true}}));
    EXPECT_EQ(run(api().get("/small"))["ok"], true);
}

TEST_F(ApiTest, RepliesWithTooManyValuesAreRefused) {
    // Small as text, large once parsed: every value costs 16 bytes and more.
    const struct {
        const char* name;
        QByteArray body;
    } rows[] = {
        {"numbers", "[0" + QByteArray(",0").repeated(Api::kMaxReplyValues) + "]"},
        {"empty lists", "[[]" + QByteArray(",[]").repeated(Api::kMaxReplyValues / 2) + "]"},
        {"keys", "{\"k0\":0" + QByteArray(",\"k\":0").repeated(Api::kMaxReplyValues) + "}"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        platform.server.setReply("GET", "/api/many",
                                 fake::Reply::raw(200, row.body, "application/json"));
        try {
            run(api().get("/many"));
            ADD_FAILURE() << "accepted";
        } catch (const ReplyTooLargeError& e) {
            EXPECT_EQ(e.text(), "Răspunsul serverului are prea multe valori (peste 500.000).");
        }
    }
    // Just under the cap is read whole.
    const QByteArray under = "[0" + QByteArray(",0").repeated(Api::kMaxReplyValues - 2) + "]";
    platform.server.setReply("GET", "/api/many", fake::Reply::raw(200, under, "application/json"));
    EXPECT_EQ(run(api().get("/many")).size(), std::size_t(Api::kMaxReplyValues - 1));
}

// A server that announces 4096 bytes, sends 11 that read as JSON and closes.
TEST_F(ApiTest, ABodyCutByAClosedConnectionFailsWhateverTheStatus) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        // The socket is a child of the server, so it needs no delete here.
        QTcpSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            // Answers only once the blank line that ends the request's headers has come.
            if (!socket->readAll().contains("\r\n\r\n")) return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Content-Length: 4096\r\n\r\n{\"ok\":true}");
            // Sends what is still waiting to be written before it closes, so the client does get
            // the 11 bytes. They would decode as a good reply; only the announced length shows
            // that something is missing.
            socket->disconnectFromHost();
        });
    });
    config->setServerUrl(QString("http://127.0.0.1:%1").arg(server.serverPort()));
    try {
        const Json reply = run(api().get("/me"));
        ADD_FAILURE() << "accepted " << dumpJson(reply).toStdString();
    } catch (const TransportError& e) {
        EXPECT_EQ(
            e.text(),
            "Nu pot contacta serverul: conexiunea s-a închis înainte de sfârșitul răspunsului.");
    }
}

TEST_F(ApiTest, SegmentsCannotChangeTheEndpoint) {
    struct Row {
        const char* name;
        QString id;
        QString encoded;
        const char* reaches; // raw path the server sees; null: refused before sending
    };
    // An id has to stay one segment. Slashes are encoded, and so is the percent sign, which turns
    // %2e%2e into %252e%252e and keeps it from being read as dots. An id that is exactly . or ..
    // is refused even though it has an encoded form, because URL handling treats %2E%2E as a
    // parent step too. Three dots are an ordinary name.
    const std::vector<Row> rows{
        {"plain", "g1", "g1", "/api/groups/g1/leave"},
        {"slash", "a/b", "a%2Fb", "/api/groups/a%2Fb/leave"},
        {"parent", "..", "%2E%2E", nullptr},
        {"self", ".", "%2E", nullptr},
        {"dots around slashes", "a/../b", "a%2F..%2Fb", "/api/groups/a%2F..%2Fb/leave"},
        {"encoded dots", "%2e%2e", "%252e%252e", "/api/groups/%252e%252e/leave"},
        {"three dots", "...", "...", "/api/groups/.../leave"},
    };
    platform.server.route("DELETE", "/api/groups/:id/leave",
                          [](fake::Request&) { return fake::Reply::empty(); });
    for (const auto& row : rows) {
        EXPECT_EQ(RoutePath::segment(row.id), row.encoded) << row.name;
        // Empties the log so that the counts below belong to this row alone.
        platform.server.clearRequests();
        if (row.reaches) {
            run(api().del(RoutePath("/groups").id(row.id).add("leave")));
            ASSERT_EQ(platform.server.requests().size(), 1) << row.name;
            EXPECT_EQ(platform.server.requests().first().path, row.reaches) << row.name;
        } else {
            EXPECT_THROW(run(api().del(RoutePath("/groups").id(row.id).add("leave"))),
                         InvalidPathError)
                << row.name;
            // A path glued together by hand is held to the same rule as one built with RoutePath.
            EXPECT_THROW(run(api().del("/groups/" + row.id + "/leave")), InvalidPathError)
                << row.name;
            // The refusal must come before anything is sent, not from the server.
            EXPECT_TRUE(platform.server.requests().isEmpty()) << row.name;
        }
    }
}

TEST_F(ApiTest, RedirectsAreFollowedOnlyOnTheSameServer) {
    fake::FakeServer other;
    ASSERT_TRUE(other.listen());
    // The other server would answer these requests with success, so a redirect that was followed
    // would reach the failure below and also show in its log.
    other.setReply("GET", "/api/probe", fake::Reply::json({{"other", true}}));
    other.setReply("POST", "/api/probe", fake::Reply::json({{"other", true}}));
    api().setToken(QString("tok-secret"));
    const QString away = QStringLiteral(
        "Serverul a redirecționat cererea către altă adresă; cererea a fost oprită.");

    struct Row {
        const char* name;
        QByteArray method;
        int status;
    };
    // 307 and 308 repeat the method and the body at the new address, so with them the body is at
    // stake as well as the token.
    for (const Row& row :
         {Row{"found", "GET", 302}, Row{"moved", "GET", 301},
          Row{"temporary with body", "POST", 307}, Row{"permanent with body", "POST", 308}}) {
        platform.server.setReply(row.method, "/api/probe",
                                 fake::Reply::redirect(row.status, other.url() + "/api/probe"));
        try {
            if (row.method == "GET")
                run(api().get("/probe"));
            else
                run(api().post("/probe", Json{{"secret", 1}}));
            ADD_FAILURE() << row.name << ": followed";
        } catch (const RedirectError& e) {
            EXPECT_EQ(e.text(), away) << row.name;
        }
    }
    EXPECT_TRUE(other.requests().isEmpty()); // neither the token nor the body left

    // On the same server the redirect is followed, with the token.
    platform.server.setReply("GET", "/api/old", fake::Reply::redirect(302, "/api/new"));
    platform.server.setReply("GET", "/api/new", fake::Reply::json({{"moved", true}}));
    EXPECT_EQ(run(api().get("/old"))["moved"], true);
    EXPECT_EQ(platform.server.last("GET", "/api/new")->header("authorization"),
              "Bearer tok-secret");

    // A loop ends as what it is.
    platform.server.setReply("GET", "/api/loop", fake::Reply::redirect(302, "/api/loop"));
    try {
        run(api().get("/loop"));
        ADD_FAILURE() << "loop followed";
    } catch (const RedirectError& e) {
        EXPECT_EQ(e.text(), "Serverul a redirecționat cererea de prea multe ori.");
    }
}

TEST_F(ApiTest, LocationNotValidatedRaisesTheCounterEachTime) {
    QSignalSpy spy(&Api::locRequired(), &LocRequired::changed);
    // The counter is static and outlasts a single test, so only its rise from here is compared.
    const int before = Api::locRequired().value();
    // The code in the error body is what raises the counter: the same status 400 with "alt_cod"
    // further down leaves it alone. Two refusals in a row count as two, with one signal for each.
    platform.server.setReply("POST", "/api/vote",
                             fake::Reply::error(400, "Validează-ți locația.", "loc_nevalidat"));
    for (int i = 0; i < 2; ++i) {
        try {
            run(api().post("/vote"));
            ADD_FAILURE() << "no error";
        } catch (const ApiError& e) {
            EXPECT_EQ(e.message(), "Validează-ți locația.");
        }
    }
    EXPECT_EQ(Api::locRequired().value(), before + 2);
    EXPECT_EQ(spy.count(), 2);

    platform.server.setReply("POST", "/api/vote", fake::Reply::error(400, "Altceva.", "alt_cod"));
    EXPECT_THROW(run(api().post("/vote")), ApiError);
    EXPECT_EQ(Api::locRequired().value(), before + 2);
}

TEST_F(ApiTest, RequestsCarryHeadersQueryAndEncodedSegments) {
    platform.server.setReply("GET", "/api/search", fake::Reply::json({{"ok", true}}));
    api().setToken(QString("tok-1"));
    run(api().get("/search", Query{{"q", "două cuvinte"}, {"x", "a&b=c+d"}}));
    auto r = platform.server.last("GET", "/api/search");
    ASSERT_TRUE(r);
    // In a query a space becomes %20 and ă becomes its two UTF-8 bytes, %C4%83. The &, = and +
    // inside a value are encoded too, or they would split the value or read as a space.
    EXPECT_EQ(r->query, "q=dou%C4%83%20cuvinte&x=a%26b%3Dc%2Bd");
    EXPECT_EQ(r->header("content-type"), "application/json");
    EXPECT_EQ(r->header("authorization"), "Bearer tok-1");
    EXPECT_FALSE(r->hasBody);

    // A query map replaces a query the path carries; without one the path's query stays.
    platform.server.setReply("GET", "/api/evenimente", fake::Reply::json(Json::array()));
    run(api().get("/evenimente?judet=CJ"));
    EXPECT_EQ(platform.server.last("GET", "/api/evenimente")->query, "judet=CJ");
    run(api().get("/evenimente?judet=CJ", Query{{"grup", "g1"}}));
    EXPECT_EQ(platform.server.last("GET", "/api/evenimente")->query, "grup=g1");

    // Form encoding differs from the query's in the space, which becomes +; a real + must then be
    // written as %2B.
    EXPECT_EQ(Api::formPart("a b+c&d"), "a+b%2Bc%26d");

    api().setToken(std::nullopt);
    run(api().get("/search"));
    EXPECT_TRUE(platform.server.last("GET", "/api/search")->header("authorization").isEmpty());
}

TEST_F(ApiTest, BodiesAreSentOnlyWhenGiven) {
    platform.server.setReply("POST", "/api/x", fake::Reply::empty());
    platform.server.setReply("PUT", "/api/x", fake::Reply::empty());
    run(api().post("/x"));
    EXPECT_FALSE(platform.server.last("POST", "/api/x")->hasBody);
    // A null Json counts as no body, while the empty object below is sent as {}.
    run(api().post("/x", Json()));
    EXPECT_FALSE(platform.server.last("POST", "/api/x")->hasBody);
    run(api().post("/x", Json{{"b", 1}, {"a", 2.5}}));
    // Keys leave in the order they were given, b before a, and are not sorted.
    EXPECT_EQ(platform.server.last("POST", "/api/x")->body, R"({"b":1,"a":2.5})");
    run(api().put("/x", Json::object()));
    EXPECT_EQ(platform.server.last("PUT", "/api/x")->body, "{}");
    EXPECT_EQ(platform.server.last("PUT", "/api/x")->header("content-type"), "application/json");
}

TEST_F(ApiTest, ServerPathPrefixIsKept) {
    // The prefix stays in front of /api and its trailing slash is dropped, so the path has no
    // double slash.
    config->setServerUrl(platform.url() + "/platforma/");
    platform.server.setReply("GET", "/platforma/api/me", fake::Reply::json({{"ok", 1}}));
    EXPECT_EQ(run(api().get("/me"))["ok"], 1);
}

TEST_F(ApiTest, NoReplyWithinFifteenSecondsIsATimeout) {
    platform.server.setDelay("GET", "/api/slow", -1);
    auto task = api().get("/slow");
    // Once the server has seen the request, it is under way and its timeout can be measured from
    // the clock's present value.
    ASSERT_TRUE(waitUntil([&] { return platform.server.last("GET", "/api/slow").has_value(); }));
    // One step short of the limit the request is still open; the last millisecond ends it.
    clock.advance(Api::kTimeoutMs - 1);
    settle();
    EXPECT_FALSE(task.isReady());
    clock.advance(1);
    EXPECT_THROW(run(std::move(task)), TimeoutError);
}

TEST_F(ApiTest, RefusedConnectionIsATransportError) {
    // Listening and closing again gives a port that nothing answers on, so the connection is
    // refused at once.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    config->setServerUrl(QString("http://127.0.0.1:%1").arg(port));
    try {
        run(api().get("/me"));
        ADD_FAILURE() << "no error";
    } catch (const TransportError& e) {
        EXPECT_EQ(e.text(), "Nu pot contacta serverul: conexiunea a fost refuzată.");
    }
}

TEST(ApiTransportText, CommonCausesInRomanianTheRestAsTheSystemSaysThem) {
    struct Row {
        const char* name;
        QNetworkReply::NetworkError error;
        const char* system;
        const char* expected;
    };
    // UnknownNetworkError covers several causes, so for it the system's text decides: "Network
    // unreachable" and "Host unreachable" get the Romanian wording, while "Too many open files" is
    // passed on behind the common opening.
    const std::vector<Row> rows{
        {"refused", QNetworkReply::ConnectionRefusedError, "Connection refused",
         "Nu pot contacta serverul: conexiunea a fost refuzată."},
        {"host not found", QNetworkReply::HostNotFoundError, "Host a.ro not found",
         "Nu pot contacta serverul: adresa serverului nu a fost găsită."},
        {"timed out", QNetworkReply::TimeoutError, "Socket operation timed out",
         "Nu pot contacta serverul: timpul de conectare a expirat."},
        {"secure connection", QNetworkReply::SslHandshakeFailedError,
         "SSL handshake failed: bad certificate",
         "Nu pot contacta serverul: conexiunea securizată a eșuat."},
        {"network unreachable", QNetworkReply::UnknownNetworkError, "Network unreachable",
         "Nu pot contacta serverul: rețeaua nu este accesibilă."},
        {"host unreachable", QNetworkReply::UnknownNetworkError, "Host unreachable",
         "Nu pot contacta serverul: rețeaua nu este accesibilă."},
        {"offline", QNetworkReply::TemporaryNetworkFailureError, "Temporary network failure.",
         "Nu pot contacta serverul: rețeaua nu este accesibilă."},
        {"other network failure", QNetworkReply::UnknownNetworkError, "Too many open files",
         "Nu pot contacta serverul: Too many open files"},
        {"closed by the server", QNetworkReply::RemoteHostClosedError,
         "Remote host closed the connection",
         "Nu pot contacta serverul: conexiunea s-a închis înainte de sfârșitul răspunsului."},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Api::transportText(row.error, row.system), row.expected) << row.name;
}

TEST_F(ApiTest, PingIsTheMedianOfFive) {
    // Sorted, these are 10, 20, 30, 40, 50, and the middle one is 30. There is one time per ping,
    // so the hook relies on exactly five requests.
    const std::vector<int> times{30, 10, 50, 20, 40};
    int i = 0;
    platform.server.onRequest = [&](const fake::Request& r) {
        // The clock moves while the request is being served, between the client's two readings of
        // it.
        if (r.path == "/api/net/ping") clock.moveClock(times[i++]);
    };
    EXPECT_EQ(run(api().pingMs()), 30);
    EXPECT_EQ(platform.server.requestsTo("GET", "/api/net/ping").size(), 5);
}

TEST_F(ApiTest, PingStopsAtTheFirstFailure) {
    platform.server.setReply("GET", "/api/net/ping", fake::Reply::error(503, "Ocupat."));
    EXPECT_THROW(run(api().pingMs()), ApiError);
    // A failed ping ends the measurement; it is neither retried nor left out of the median.
    EXPECT_EQ(platform.server.requestsTo("GET", "/api/net/ping").size(), 1);
}

TEST_F(ApiTest, UploadSpeedArithmetic) {
    struct Row {
        int ms;
        double mbps;
    };
    // The upload is 1048576 bytes, or 8388608 bits. In 2000 ms that makes 4.194304 million bits a
    // second, and in 500 ms 16.777216. With no time elapsed there is nothing to divide by, and the
    // result is 100.
    for (const Row row : {Row{2000, 4.194304}, Row{0, 100.0}, Row{500, 16.777216}}) {
        // The hook refers to the current row, so it is set anew for each one.
        platform.server.onRequest = [&](const fake::Request& r) {
            if (r.path == "/api/net/upload") clock.moveClock(row.ms);
        };
        EXPECT_DOUBLE_EQ(run(api().uploadMbps()), row.mbps) << row.ms;
    }
    const auto r = platform.server.last("POST", "/api/net/upload");
    EXPECT_EQ(r->body.size(), 1048576);
    EXPECT_EQ(r->body.count('\0'), 1048576);
    EXPECT_EQ(r->header("content-type"), "application/octet-stream");
}

TEST_F(ApiTest, ClosingEndsTheRequestsInFlight) {
    platform.server.setDelay("GET", "/api/slow", -1);
    auto task = api().get("/slow");
    // The request must have reached the server, or closing would be tested on one that was never
    // in flight.
    ASSERT_TRUE(waitUntil([&] { return platform.server.last("GET", "/api/slow").has_value(); }));
    EXPECT_FALSE(task.isReady());
    // Left waiting, the request's frames would never be freed.
    session.reset();
    // Ready at once, with no wait in between: destroying the session ends the request itself and
    // does not leave that to the event loop. The task belongs to the test, so it outlives the
    // client and can still hand over its error.
    ASSERT_TRUE(task.isReady()) << "the request ends with its client";
    EXPECT_THROW(run(std::move(task)), TransportError);
}
