#include "core/api.h"
#include "platform_fixture.h"

#include <QSignalSpy>
#include <QTcpServer>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class ApiTest : public PlatformFixture {
protected:
    Timers& timers() override { return clock; }
    Api& api() { return session->api(); }
    ManualTimers clock;
};

struct DecodeRow {
    const char* name;
    int status;
    QByteArray body;
    const char* expectJson;   // on success
    const char* expectError;  // ApiError message, or null
};

} // namespace

TEST_F(ApiTest, DecodesRepliesAndErrors) {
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
        platform.server.setReply("GET", "/api/probe", fake::Reply::raw(row.status, row.body, "application/json"));
        if (row.expectError) {
            try {
                run(api().get("/probe"));
                ADD_FAILURE() << row.name << ": no error";
            } catch (const ApiError& e) {
                EXPECT_EQ(e.message(), row.expectError) << row.name;
                EXPECT_EQ(failureText(e), row.expectError) << row.name;
            }
        } else {
            EXPECT_EQ(run(api().get("/probe")).dump(), row.expectJson) << row.name;
        }
    }
}

TEST_F(ApiTest, NonJsonBodyIsAFormatErrorWhateverTheStatus) {
    for (int status : {200, 502}) {
        platform.server.setReply("GET", "/api/probe", fake::Reply::raw(status, "<html>proxy</html>"));
        EXPECT_THROW(run(api().get("/probe")), JsonFormatError) << status;
    }
}

TEST_F(ApiTest, LocationNotValidatedRaisesTheCounterEachTime) {
    QSignalSpy spy(&Api::locRequired(), &LocRequired::changed);
    const int before = Api::locRequired().value();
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

    EXPECT_EQ(Api::formPart("a b+c&d"), "a+b%2Bc%26d");

    // A crafted id stays one segment.
    platform.server.setReply("DELETE", "/api/groups/a%2F..%2Fadmin", fake::Reply::empty());
    run(api().del("/groups/" + Api::seg("a/../admin")));
    EXPECT_TRUE(platform.server.last("DELETE", "/api/groups/a%2F..%2Fadmin"));

    api().setToken(std::nullopt);
    run(api().get("/search"));
    EXPECT_TRUE(platform.server.last("GET", "/api/search")->header("authorization").isEmpty());
}

TEST_F(ApiTest, BodiesAreSentOnlyWhenGiven) {
    platform.server.setReply("POST", "/api/x", fake::Reply::empty());
    platform.server.setReply("PUT", "/api/x", fake::Reply::empty());
    run(api().post("/x"));
    EXPECT_FALSE(platform.server.last("POST", "/api/x")->hasBody);
    run(api().post("/x", Json()));
    EXPECT_FALSE(platform.server.last("POST", "/api/x")->hasBody);
    run(api().post("/x", Json{{"b", 1}, {"a", 2.5}}));
    EXPECT_EQ(platform.server.last("POST", "/api/x")->body, R"({"b":1,"a":2.5})");
    run(api().put("/x", Json::object()));
    EXPECT_EQ(platform.server.last("PUT", "/api/x")->body, "{}");
    EXPECT_EQ(platform.server.last("PUT", "/api/x")->header("content-type"), "application/json");
}

TEST_F(ApiTest, ServerPathPrefixIsKept) {
    config->setServerUrl(platform.url() + "/platforma/");
    platform.server.setReply("GET", "/platforma/api/me", fake::Reply::json({{"ok", 1}}));
    EXPECT_EQ(run(api().get("/me"))["ok"], 1);
}

TEST_F(ApiTest, NoReplyWithinFifteenSecondsIsATimeout) {
    platform.server.setDelay("GET", "/api/slow", -1);
    auto task = api().get("/slow");
    ASSERT_TRUE(waitUntil([&] { return platform.server.last("GET", "/api/slow").has_value(); }));
    clock.advance(Api::kTimeoutMs - 1);
    settle();
    EXPECT_FALSE(task.isReady());
    clock.advance(1);
    EXPECT_THROW(run(std::move(task)), TimeoutError);
}

TEST_F(ApiTest, RefusedConnectionIsATransportError) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    config->setServerUrl(QString("http://127.0.0.1:%1").arg(port));
    EXPECT_THROW(run(api().get("/me")), TransportError);
}

TEST_F(ApiTest, PingIsTheMedianOfFive) {
    const std::vector<int> times{30, 10, 50, 20, 40};
    int i = 0;
    platform.server.onRequest = [&](const fake::Request& r) {
        if (r.path == "/api/net/ping") clock.moveClock(times[i++]);
    };
    EXPECT_EQ(run(api().pingMs()), 30);
    EXPECT_EQ(platform.server.requestsTo("GET", "/api/net/ping").size(), 5);
}

TEST_F(ApiTest, PingStopsAtTheFirstFailure) {
    platform.server.setReply("GET", "/api/net/ping", fake::Reply::error(503, "Ocupat."));
    EXPECT_THROW(run(api().pingMs()), ApiError);
    EXPECT_EQ(platform.server.requestsTo("GET", "/api/net/ping").size(), 1);
}

TEST_F(ApiTest, UploadSpeedArithmetic) {
    struct Row {
        int ms;
        double mbps;
    };
    for (const Row row : {Row{2000, 4.194304}, Row{0, 100.0}, Row{500, 16.777216}}) {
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
