#include "core/live_records.h"
#include "fake_platform.h"
#include "manual_timers.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QWebSocket>
#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace quorvane;
using quorvane::test::waitUntil;

namespace {

// One member of the room: a socket on "/ws" signed in as a user.
struct Client {
    QWebSocket ws;
    QList<Json> got;

    bool has(const Json& expected) const {
        return std::any_of(got.cbegin(), got.cend(), [&](const Json& m) { return m == expected; });
    }
    int count(const std::string& type) const {
        return int(std::count_if(got.cbegin(), got.cend(), [&](const Json& m) {
            return m.value("type", std::string()) == type;
        }));
    }
    int times(const Json& expected) const {
        return int(std::count(got.cbegin(), got.cend(), expected));
    }
    Json first(const std::string& type) const {
        for (const Json& m : got)
            if (m.value("type", std::string()) == type) return m;
        return Json();
    }
};

// A step: who sends what, in order.
struct Step {
    const char* who;
    const char* message;
};

struct RoomCase {
    const char* name;
    std::vector<Step> steps;
    // Messages that must reach each member, exactly (in any order among the rest).
    std::vector<std::pair<const char*, const char*>> expected;
    // What must not reach a member by then: a type, or an exact message.
    std::vector<std::pair<const char*, const char*>> absent;
    int maxSpeakers = 4;
    bool autoAccept = false;
    bool stageLinksConnect = true;
};

// S is the creator (user 1, its live allows one video guest), A (user 2) and
// B (user 3) are viewers; they join in that order as n1, n2 and n3. A node
// relays to one child, so A sits under S and B under A.
class RoomFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform.listen());
        const char* names[] = {"S", "A", "B"};
        for (const char* n : names) {
            fake::FakeUser& u = platform.accounts.addUser(n, QString(n) + "@quorvane.test", "p");
            u.displayName = QStringLiteral("Nume ") + n;
            tokens[n] = platform.accounts.issueToken(u.id);
        }
        Json& live = platform.lives.addLive({}, "Seara", *platform.accounts.byLogin("S"));
        live["maxVideoGuests"] = 1;
        liveId = qs(live["id"].get<std::string>());
    }

    Client& connect(const std::string& who) {
        auto& c = clients[who];
        c = std::make_unique<Client>();
        Client* raw = c.get();
        QObject::connect(&raw->ws, &QWebSocket::textMessageReceived,
                         [raw](const QString& t) { raw->got << Json::parse(t.toStdString()); });
        QUrl url(platform.url().replace("http", "ws") + "/ws");
        QUrlQuery q;
        q.addQueryItem("token", tokens[who]);
        url.setQuery(q);
        raw->ws.open(url);
        EXPECT_TRUE(
            waitUntil([raw] { return raw->ws.state() == QAbstractSocket::ConnectedState; }));
        return *raw;
    }

    // Returns once the server has handled it, so steps from several sockets keep their order.
    void send(const std::string& who, const Json& m) {
        const qsizetype before = platform.server.received().size();
        clients.at(who)->ws.sendTextMessage(QString::fromStdString(m.dump()));
        EXPECT_TRUE(waitUntil([&] { return platform.server.received().size() > before; }));
    }

    // Joins on a fresh socket and waits for the answer, "joined" or "error".
    Client& enter(const std::string& who, const QString& live) {
        Client& c = connect(who);
        send(who, Json{{"type", "join"},
                       {"liveId", ss(live)},
                       {"role", who[0] == 'S' ? "creator" : "viewer"},
                       {"capabilities", Json{{"maxChildren", 1}}}});
        EXPECT_TRUE(waitUntil([&c] { return c.count("joined") + c.count("error") == 1; }));
        return c;
    }
    Client& join(const std::string& who, const QString& live = {}) {
        Client& c = enter(who, live.isEmpty() ? liveId : live);
        EXPECT_EQ(c.count("joined"), 1) << (c.got.isEmpty() ? "" : c.got.first().dump());
        return c;
    }
    // Another socket of a user who already has one.
    void secondSocket(const std::string& who, const std::string& user) {
        tokens[who] = platform.accounts.issueToken(platform.accounts.byLogin(qs(user))->id);
    }

    // A GET of the platform's HTTP side: its status and its JSON body.
    std::pair<int, Json> get(const QString& path, const std::string& who) {
        QNetworkAccessManager http;
        QNetworkRequest request(QUrl(platform.url() + "/api" + path));
        if (!who.empty()) request.setRawHeader("Authorization", "Bearer " + tokens[who].toUtf8());
        std::unique_ptr<QNetworkReply> reply(http.get(request));
        EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                Json::parse(reply->readAll().toStdString(), nullptr, false)};
    }
    Json& record() { return *platform.lives.find(liveId); }

    fake::FakePlatform platform;
    std::map<std::string, QString> tokens;
    std::map<std::string, std::unique_ptr<Client>> clients;
    QString liveId;
};

class FakeLiveRoom : public RoomFixture, public ::testing::WithParamInterface<RoomCase> {};
using FakeLiveRoomJoin = RoomFixture;

} // namespace

TEST_P(FakeLiveRoom, MessageFlows) {
    const RoomCase& c = GetParam();
    platform.live.maxSpeakers = c.maxSpeakers;
    platform.live.autoAccept = c.autoAccept;
    platform.live.stageLinksConnect = c.stageLinksConnect;
    join("S");
    join("A");
    join("B");
    for (const Step& s : c.steps)
        send(s.who, Json::parse(s.message));
    for (const auto& [who, text] : c.expected) {
        const Json expected = Json::parse(text);
        Client& to = *clients.at(who);
        EXPECT_TRUE(waitUntil([&] { return to.has(expected); }))
            << who << " never got " << expected.dump() << "\ngot:\n"
            << [&] {
                   std::string all;
                   for (const Json& m : to.got)
                       all += m.dump() + "\n";
                   return all;
               }();
    }
    for (const auto& [who, what] : c.absent) {
        const Client& to = *clients.at(who);
        if (what[0] == '{')
            EXPECT_FALSE(to.has(Json::parse(what))) << who << " got " << what;
        else
            EXPECT_EQ(to.count(what), 0) << who << " got " << what;
    }
}

// A node joining while a screen is presented learns who presents.
TEST_F(FakeLiveRoomJoin, CarriesThePresentedScreen) {
    join("S");
    send("S", Json::parse(R"({"type":"screenShare","on":true})"));
    Client& a = join("A");
    const auto joined = std::find_if(a.got.cbegin(), a.got.cend(), [](const Json& m) {
        return m.value("type", std::string()) == "joined";
    });
    ASSERT_NE(joined, a.got.cend());
    EXPECT_EQ(joined->value("screen", Json()),
              Json::parse(R"({"userId":1,"name":"Nume S","slot":0})"));
}

// What a joining node gets: its slots from the room, placed by the tree server.
TEST_F(FakeLiveRoomJoin, IsAnsweredAndPlacedInTheTree) {
    Client& s = join("S");
    Client& a = join("A");
    const Json joinedA = Json::parse(R"({"type":"joined","nodeId":"n2","isSource":false,
        "role":"viewer","live":{"id":"live-1","title":"Seara","creatorId":1,
        "creatorName":"Nume S","maxVideoGuests":1},"audioSlots":5,"videoSlots":1,"maxSpeakers":4,
        "stage":[],"requests":[],"viewers":1,"likes":0})");
    ASSERT_EQ(a.got.first(), joinedA) << a.got.first().dump();
    EXPECT_EQ(s.got.first()["isSource"], true);
    EXPECT_EQ(s.got.first()["role"], "creator");
    EXPECT_FALSE(s.got.first().contains("iceServers"));
    EXPECT_TRUE(waitUntil([&] { return a.count("assign") == 1 && s.count("addChild") == 1; }));
    ASSERT_TRUE(platform.live.tree(liveId));
    EXPECT_EQ(platform.live.tree(liveId)->parentOf("n2"), QString("n1"));

    // "signal" goes to its "to" with "from" in its place.
    send("A", Json::parse(R"({"type":"signal","to":"n1","linkId":"L1","sdp":{"type":"offer"}})"));
    EXPECT_TRUE(waitUntil([&] {
        return s.has(
            Json::parse(R"({"type":"signal","linkId":"L1","sdp":{"type":"offer"},"from":"n2"})"));
    }));
    EXPECT_EQ(platform.live.relayed().size(), 1);

    // A speaker that goes leaves the stage for everybody.
    Client& b = join("B");
    send("B", Json::parse(R"({"type":"raiseHand"})"));
    send("S", Json::parse(R"({"type":"acceptRequest","userId":3})"));
    ASSERT_TRUE(waitUntil([&] { return b.count("stageUplink") == 1; }));
    b.ws.close();
    EXPECT_TRUE(waitUntil([&] {
        return s.has(Json::parse(R"({"type":"stageClosed","linkId":"T1"})")) &&
               a.has(Json::parse(R"({"type":"stage","speakers":[]})"));
    }));
}

namespace {

const char* kStageA = R"({"type":"stage","speakers":[{"userId":2,"name":"Nume A","slot":1,
    "muted":false,"connected":false,"video":true,"nodeId":"n2"}]})";
const char* kStageAB = R"({"type":"stage","speakers":[{"userId":2,"name":"Nume A","slot":1,
    "muted":false,"connected":false,"video":true,"nodeId":"n2"},{"userId":3,"name":"Nume B",
    "slot":2,"muted":false,"connected":false,"video":false,"nodeId":"n3"}]})";
const char* kStageNone = R"({"type":"stage","speakers":[]})";
const char* kRaise = R"({"type":"raiseHand"})";
const char* kAcceptA = R"({"type":"acceptRequest","userId":2})";
const char* kLike = R"({"type":"like"})";
const char* kEndLive = R"({"type":"endLive"})";
const char* kLiveEnded = R"({"type":"liveEnded"})";
const char* kChatA = R"({"type":"chat","id":1,"userId":2,"name":"Nume A","role":"viewer",
    "text":"salut"})";

const RoomCase kRoomCases[] = {
    // Blank or wrong texts go nowhere: the first line that goes out is 1.
    {"ChatGoesToTheWholeLiveWithItsSender",
     {{"A", R"({"type":"chat","text":"  \n "})"},
      {"A", R"({"type":"chat","text":5})"},
      {"A", R"({"type":"chat"})"},
      {"A", R"({"type":"chat","text":" salut "})"},
      {"S", R"({"type":"chat","text":"bun venit"})"}},
     {{"S", kChatA},
      {"A", kChatA},
      {"B", kChatA},
      {"B", R"({"type":"chat","id":2,"userId":1,"name":"Nume S","role":"creator",
        "text":"bun venit"})"}},
     {}},
    {"LikesAreCountedForEveryone",
     {{"A", kLike}, {"B", kLike}},
     {{"S", R"({"type":"likes","count":1})"},
      {"A", R"({"type":"likes","count":1})"},
      {"S", R"({"type":"likes","count":2})"},
      {"B", R"({"type":"likes","count":2})"}},
     {}},
    {"TheSourceEndsTheLiveForEveryone",
     {{"S", kEndLive}},
     {{"S", kLiveEnded}, {"A", kLiveEnded}, {"B", kLiveEnded}},
     {}},
    // The chat line comes after: had the viewer's end gone out, it would be there by then.
    {"AViewersEndIsIgnored",
     {{"B", kEndLive}, {"A", R"({"type":"chat","text":"salut"})"}},
     {{"S", kChatA}, {"B", kChatA}},
     {{"S", "liveEnded"}, {"A", "liveEnded"}, {"B", "liveEnded"}}},
    {"TheSourcePresentsItsScreenUntilItStops",
     {{"S", R"({"type":"screenShare","on":true})"}, {"S", R"({"type":"screenShare","on":false})"}},
     {{"B", R"({"type":"stage","speakers":[],
        "screen":{"userId":1,"name":"Nume S","slot":0}})"},
      {"B", kStageNone}},
     {}},
    {"ASpeakerReplacesThePresenterAndLeavingClearsIt",
     {{"A", kRaise},
      {"S", kAcceptA},
      {"S", R"({"type":"screenShare","on":true})"},
      {"A", R"({"type":"screenShare","on":true})"},
      {"A", R"({"type":"leaveStage"})"}},
     {{"B", R"({"type":"stage","speakers":[{"userId":2,"name":"Nume A","slot":1,
        "muted":false,"connected":false,"video":true,"nodeId":"n2"}],
        "screen":{"userId":2,"name":"Nume A","slot":1}})"},
      {"B", kStageNone}},
     {}},
    {"AViewersScreenAndAnOthersOffAreIgnored",
     {{"B", R"({"type":"screenShare","on":true})"},
      {"S", R"({"type":"screenShare","on":true})"},
      {"B", R"({"type":"screenShare","on":false})"}},
     {{"A", R"({"type":"stage","speakers":[],
        "screen":{"userId":1,"name":"Nume S","slot":0}})"}},
     {{"A", kStageNone}, {"B", R"({"type":"stage","speakers":[],
        "screen":{"userId":3,"name":"Nume B","slot":-1}})"}}},
    {"RaiseAndCancel",
     {{"A", kRaise}, {"A", R"({"type":"cancelRequest"})"}},
     {{"S", R"({"type":"requests","items":[{"userId":2,"name":"Nume A"}]})"},
      {"A", R"({"type":"requestState","state":"pending"})"},
      {"S", R"({"type":"requests","items":[]})"},
      {"A", R"({"type":"requestState","state":"none"})"}},
     {{"A", "requests"}, {"B", "requestState"}}},
    {"AcceptTakesTheFreeSlotsAndLinksTheSpeakerToTheSource",
     {{"A", kRaise},
      {"B", kRaise},
      {"S", kAcceptA},
      {"S", R"({"type":"acceptRequest","userId":3})"}},
     {{"A", R"({"type":"stageAccepted","slot":1,"video":true})"},
      {"A",
       R"({"type":"stageUplink","linkId":"T1","peer":"n1","slot":1,"video":true,"audio":true})"},
      {"S",
       R"({"type":"stageLink","linkId":"T1","peer":"n2","slot":1,"forward":true,"video":true})"},
      // The live takes one video guest: the second speaker sends its voice alone.
      {"B", R"({"type":"stageAccepted","slot":2,"video":false})"},
      {"B",
       R"({"type":"stageUplink","linkId":"T2","peer":"n1","slot":2,"video":false,"audio":true})"},
      {"S",
       R"({"type":"stageLink","linkId":"T2","peer":"n3","slot":2,"forward":true,"video":false})"},
      {"S", kStageA},
      {"S", kStageAB},
      {"A", kStageAB},
      {"B", kStageAB},
      {"S", R"({"type":"requests","items":[]})"}},
     {{"B", "stageLink"}}},
    // The source's stage link connects: the speaker shows as connected.
    {"StageLinkConnected",
     {{"A", kRaise},
      {"S", kAcceptA},
      {"S", R"({"type":"linkState","linkId":"T1","kind":"stage","state":"connected"})"}},
     {{"B", R"({"type":"stage","speakers":[{"userId":2,"name":"Nume A","slot":1,
        "muted":false,"connected":true,"video":true,"nodeId":"n2"}]})"}},
     {}},
    {"Reject",
     {{"A", kRaise}, {"S", R"({"type":"rejectRequest","userId":2})"}},
     {{"A", R"({"type":"requestState","state":"rejected"})"},
      {"S", R"({"type":"requests","items":[]})"}},
     {{"A", "stageAccepted"}, {"S", "stageLink"}}},
    {"RemoveSpeaker",
     {{"A", kRaise}, {"S", kAcceptA}, {"S", R"({"type":"removeSpeaker","userId":2})"}},
     {{"S", R"({"type":"stageClosed","linkId":"T1"})"},
      {"A", R"({"type":"stageClosed","linkId":"T1"})"},
      {"A", R"({"type":"stageEnded","reason":"removed"})"},
      {"B", kStageA},
      {"B", kStageNone}},
     {}},
    {"LeaveStage",
     {{"A", kRaise}, {"S", kAcceptA}, {"A", R"({"type":"leaveStage"})"}},
     {{"S", R"({"type":"stageClosed","linkId":"T1"})"},
      {"A", R"({"type":"stageEnded","reason":"left"})"},
      {"S", kStageNone}},
     {}},
    {"FullStageRefusesTheNext",
     {{"A", kRaise},
      {"B", kRaise},
      {"S", kAcceptA},
      {"S", R"({"type":"acceptRequest","userId":3})"}},
     {{"A", R"({"type":"stageAccepted","slot":1,"video":true})"},
      {"S", R"({"type":"error","code":"stage_full","message":"Scena este plină."})"},
      {"S", R"({"type":"requests","items":[{"userId":3,"name":"Nume B"}]})"}},
     {{"B", "stageAccepted"}, {"B", "stageUplink"}},
     1},
    {"OnlyTheCreatorAccepts",
     {{"A", kRaise}, {"B", kAcceptA}, {"A", R"({"type":"removeSpeaker","userId":2})"}},
     {{"B",
       R"({"type":"error","code":"forbidden","message":"Doar creatorul live-ului poate face asta."})"},
      {"A",
       R"({"type":"error","code":"forbidden","message":"Doar creatorul live-ului poate face asta."})"}},
     {{"A", "stageAccepted"}, {"S", "stageLink"}, {"B", "stage"}}},
    {"AcceptOnItsOwn",
     {{"A", kRaise}},
     {{"A", R"({"type":"stageAccepted","slot":1,"video":true})"},
      {"S",
       R"({"type":"stageLink","linkId":"T1","peer":"n2","slot":1,"forward":true,"video":true})"},
      {"S", R"({"type":"requests","items":[]})"}},
     {{"A", "requestState"}},
     4,
     true},
    // Stage links that never connect: their signals are dropped, the tree's still pass.
    {"StageLinkThatNeverConnects",
     {{"A", kRaise},
      {"S", kAcceptA},
      {"A", R"({"type":"signal","to":"n1","linkId":"T1","sdp":{"type":"offer"}})"},
      {"A", R"({"type":"signal","to":"n1","linkId":"L1","sdp":{"type":"offer"}})"}},
     {{"S", R"({"type":"signal","linkId":"L1","sdp":{"type":"offer"},"from":"n2"})"}},
     {{"S", R"({"type":"signal","linkId":"T1","sdp":{"type":"offer"},"from":"n2"})"}},
     4,
     false,
     false},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Cases, FakeLiveRoom, ::testing::ValuesIn(kRoomCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

Json viewers(int n) {
    return Json{{"type", "viewers"}, {"count", n}};
}
Json sourceState(bool online) {
    return Json{{"type", "sourceState"}, {"online", online}};
}

} // namespace

// Each join and leave gives the others the viewers (all but the source); the
// joiner has its count in "joined". The source's coming and going is told.
TEST_F(FakeLiveRoomJoin, CountsViewersAndTellsOfTheSource) {
    Client& a = join("A"); // before the source: it waits for it
    EXPECT_EQ(a.first("joined")["viewers"], 1);
    Client& s = join("S");
    EXPECT_EQ(s.first("joined")["viewers"], 1);
    EXPECT_TRUE(waitUntil([&] { return a.has(sourceState(true)); }));
    EXPECT_EQ(s.count("sourceState"), 0);

    Client& b = join("B");
    EXPECT_EQ(b.first("joined")["viewers"], 2);
    EXPECT_TRUE(waitUntil([&] { return a.has(viewers(2)) && s.has(viewers(2)); }));

    send("A", Json::parse(R"({"type":"leave"})"));
    EXPECT_TRUE(waitUntil([&] { return s.has(viewers(1)) && b.has(viewers(1)); }));

    s.ws.close();
    EXPECT_TRUE(waitUntil([&] { return b.has(sourceState(false)) && b.times(viewers(1)) == 2; }));
    join("S");
    EXPECT_TRUE(waitUntil([&] { return b.times(sourceState(true)) == 1; }));
    EXPECT_EQ(a.count("sourceState"), 1); // gone, it hears no more
}

// A second window of the same user takes the first one's place.
TEST_F(FakeLiveRoomJoin, ASecondSocketOfTheSameUserReplacesTheFirst) {
    Client& s = join("S");
    Client& first = join("A");
    secondSocket("A2", "A");
    Client& second = join("A2");
    ASSERT_TRUE(waitUntil([&] { return first.has(Json::parse(R"({"type":"replaced"})")); }));
    EXPECT_EQ(second.first("joined")["viewers"], 1);
    // The first node left the tree; the second hangs under the source.
    const sim::TreeServer* tree = platform.live.tree(liveId);
    ASSERT_TRUE(tree);
    EXPECT_FALSE(tree->parentOf("n2"));
    EXPECT_EQ(tree->parentOf("n3"), QString("n1"));

    // The first is no longer in the live; closing it changes nothing.
    send("A", Json::parse(R"({"type":"chat","text":"vechi"})"));
    int closed = 0;
    // Disconnected as the test ends: the server closes the other sockets later.
    QObject scope;
    QObject::connect(&platform.server, &fake::FakeServer::socketClosed, &scope,
                     [&closed] { ++closed; });
    first.ws.close();
    ASSERT_TRUE(waitUntil([&closed] { return closed == 1; }));
    send("A2", Json::parse(R"({"type":"chat","text":"nou"})"));
    EXPECT_TRUE(waitUntil([&] {
        return s.has(Json::parse(
            R"({"type":"chat","id":1,"userId":2,"name":"Nume A","role":"viewer","text":"nou"})"));
    }));
    // The count never fell to none as the older socket went.
    EXPECT_EQ(s.times(viewers(1)), 2);
    EXPECT_EQ(s.count("viewers"), 2);
    EXPECT_EQ(second.count("replaced"), 0);
}

namespace {

struct RefusalCase {
    const char* name;
    const char* status; // of the listed live; none: a live FakeLives does not list
    bool requireListed;
    const char* error; // none: joined
};

class FakeLiveRoomRefusal : public RoomFixture,
                            public ::testing::WithParamInterface<RefusalCase> {};

const RefusalCase kRefusals[] = {
    {"AnUnlistedLiveWhenListingIsRequired", nullptr, true,
     R"({"type":"error","code":"live_not_found","message":"Live-ul nu există."})"},
    {"AnUnlistedLiveOtherwiseMakesARoom", nullptr, false, nullptr},
    {"ARunningLive", "LIVE", true, nullptr},
    {"AScheduledLive", "SCHEDULED", false,
     R"({"type":"error","code":"live_not_started","message":"Live-ul nu a început încă."})"},
    {"AnEndedLive", "ENDED", false,
     R"({"type":"error","code":"live_ended","message":"Live-ul s-a încheiat."})"},
};

} // namespace

TEST_P(FakeLiveRoomRefusal, Join) {
    const RefusalCase& c = GetParam();
    platform.live.requireListedLive = c.requireListed;
    if (c.status) record()["status"] = c.status;
    const Client& a = enter("A", c.status ? liveId : QStringLiteral("live-9"));
    if (!c.error) {
        EXPECT_EQ(a.count("joined"), 1);
        return;
    }
    ASSERT_EQ(a.got.size(), 1);
    EXPECT_EQ(a.got.first(), Json::parse(c.error));
    // Nothing of it stays in the room.
    EXPECT_FALSE(platform.live.lastNodeId());
}

INSTANTIATE_TEST_SUITE_P(Cases, FakeLiveRoomRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// Once its source ends it, a live takes nobody more; the listed one shows as ended.
class FakeLiveRoomEnd : public RoomFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(FakeLiveRoomEnd, RefusesLaterJoins) {
    const bool listed = GetParam();
    const QString live = listed ? liveId : QStringLiteral("live-9");
    Client& s = join("S", live);
    Client& a = join("A", live);
    send("S", Json::parse(kEndLive));
    ASSERT_TRUE(waitUntil(
        [&] { return a.has(Json::parse(kLiveEnded)) && s.has(Json::parse(kLiveEnded)); }));
    const Client& b = enter("B", live);
    EXPECT_EQ(b.got.first(), Json::parse(R"({"type":"error","code":"live_ended",
        "message":"Live-ul s-a încheiat."})"));
    if (!listed) return;
    const LiveInfo info = LiveInfo::fromJson(record());
    EXPECT_EQ(info.status, "ENDED");
    ASSERT_TRUE(info.endedAt);
    EXPECT_LE(info.endedAt->secsTo(QDateTime::currentDateTimeUtc()), 60);
}

INSTANTIATE_TEST_SUITE_P(Lives, FakeLiveRoomEnd, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Listed" : "Unlisted"; });

using FakeLivesRoutes = RoomFixture;

// GET "/lives/<id>" gives the listed live to a signed-in user; a group's list
// holds its running lives only.
TEST_F(FakeLivesRoutes, GiveOneLiveAndAGroupsRunningOnes) {
    const auto [status, body] = get("/lives/" + liveId, "A");
    EXPECT_EQ(status, 200);
    EXPECT_EQ(body, record());
    const LiveInfo info = LiveInfo::fromJson(body);
    EXPECT_EQ(info.status, "LIVE");
    EXPECT_EQ(info.creatorName, "Nume S");

    EXPECT_EQ(get("/lives/live-9", "A"),
              std::pair(404, Json::parse(R"({"message":"Live-ul nu există."})")));
    EXPECT_EQ(get("/lives/" + liveId, "").first, 401);
    // The shell's list of the user's groups is not taken for a live's id.
    EXPECT_EQ(get("/lives/groups", "A"), std::pair(200, Json::array()));

    Json& inGroup = platform.lives.addLive("g1", "Bugetul", *platform.accounts.byLogin("S"));
    const auto listed = [&] { return get("/lives/group/g1", "A").second.size(); };
    EXPECT_EQ(listed(), 1);
    platform.lives.end(inGroup);
    EXPECT_EQ(listed(), 0);
}
