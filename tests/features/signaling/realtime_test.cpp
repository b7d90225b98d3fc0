/*
 * Drives a Realtime hub, and in some tests a bare SignalingClient, against the fixture's fake
 * server on a clock that moves only when a test advances it. A test makes the server refuse, hold,
 * drop or silence sockets, steps the clock by exact amounts, then reads the outcome from the
 * server's recorded requests and messages and from the JSON collected in got. Moving the clock
 * does not wait for socket traffic, so expected events are awaited with waitUntil, while settle
 * gives unwanted ones time to show up before a count is checked.
 */
#include "features/signaling/realtime.h"
#include "platform_fixture.h"
#include "signaling/signaling_client.h"

#include <QSignalSpy>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class RealtimeTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        signIn();
        // The hub is built but not started, so a test can first set how the server treats sockets.
        // It needs the session, which is why signIn comes before it.
        hub = std::make_unique<Realtime>(*session, clock);
        // Connected before any start, so even messages pushed right after the upgrade land in got.
        connect(hub.get(), &Realtime::messageReceived, [this](const Json& m) { got << m; });
    }
    void TearDown() override {
        // A test may have destroyed the hub itself, so the pointer can be null here.
        if (hub) run(hub->stop());
    }
    // This form of QObject::connect has no context object, so the lambda stays connected for the
    // hub's whole life.
    static void connect(Realtime* hub, auto signal, auto fn) { QObject::connect(hub, signal, fn); }

    // Counts socket requests as the server saw them, refused and held ones included, so it
    // measures tries and not successes.
    int attempts() const { return int(platform.server.socketRequests().size()); }
    bool waitAttempts(int n) {
        // Waits for at least n; tests that need an exact number compare attempts() afterwards.
        return waitUntil([&] { return attempts() >= n; });
    }
    // Counts over the whole test, so a successful reconnection shows as one more hello.
    int hellos() const { return int(platform.server.receivedOfType("hello").size()); }

    // Declared before hub, so it is destroyed after it and the hub's reference to the clock stays
    // valid.
    ManualTimers clock;
    std::unique_ptr<Realtime> hub;
    QList<Json> got;
};

} // namespace

TEST_F(RealtimeTest, HelloAfterConnectThenCallbacksAndPings) {
    QStringList order;
    hub->addHelloCallback([&] { order << "cb1"; });
    hub->addHelloCallback([&] {
        order << "cb2";
        // Sending from within a callback checks that the connection already takes messages then,
        // and that the hello still went out ahead of it.
        hub->send(Json{{"type", "groupPresence"}});
    });
    run(hub->start());
    EXPECT_TRUE(hub->connected());
    ASSERT_TRUE(
        waitUntil([&] { return platform.server.receivedOfType("groupPresence").size() == 1; }));
    EXPECT_EQ(platform.server.received().first().dump(), R"({"type":"hello","purpose":"app"})");
    EXPECT_EQ(order, (QStringList{"cb1", "cb2"}));

    // The address carries the session token as a query component.
    EXPECT_EQ(platform.server.socketRequests().first().queryValue("token"), token);

    // Checks the interval to the millisecond: no ping at kPingMs - 1, one at kPingMs, a second one
    // after another full interval.
    clock.advance(SignalingClient::kPingMs - 1);
    settle();
    EXPECT_TRUE(platform.server.receivedOfType("ping").isEmpty());
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return platform.server.receivedOfType("ping").size() == 1; }));
    clock.advance(SignalingClient::kPingMs);
    ASSERT_TRUE(waitUntil([&] { return platform.server.receivedOfType("ping").size() == 2; }));
}

TEST_F(RealtimeTest, RebroadcastsMapsAndDropsEverythingElse) {
    run(hub->start());
    platform.server.push(Json{{"type", "groupOnline"}, {"groupId", "g1"}});
    // A binary frame holding a JSON map is treated like a text frame, so this one must arrive.
    platform.server.pushBinary(R"({"type":"bin"})");
    platform.server.pushText("[1,2]");
    platform.server.pushText("nu e json");
    platform.server.pushBinary(QByteArray("\xff\xfe", 2));
    // A map nested past the limit, and a map followed by a NUL and more text.
    QString deep;
    // The bound is inclusive, so kMaxJsonDepth + 1 maps are opened and as many closed: valid JSON
    // that is exactly one level too deep. With a limit of 3 it would nest 4.
    for (int i = 0; i <= kMaxJsonDepth; ++i)
        deep += R"({"a":)";
    platform.server.pushText(deep + "1" + QString(kMaxJsonDepth + 1, '}'));
    // The part before the NUL is a valid map by itself, so a parser that stopped at the NUL would
    // wrongly pass it on.
    platform.server.pushText(QString(R"({"type":"nul"})") + QChar(0) + "junk");
    // Marks the end of the sequence: messages keep their order, so once this one arrives the five
    // bad ones before it have been handled.
    platform.server.push(Json{{"type", "last"}});
    ASSERT_TRUE(waitUntil([&] { return got.size() == 3; }));
    settle();
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0]["type"], "groupOnline");
    EXPECT_EQ(got[1]["type"], "bin");
    EXPECT_EQ(got[2]["type"], "last");
}

TEST_F(RealtimeTest, ReconnectsWithGrowingDelaysAndGreetsAgain) {
    int callbacks = 0;
    hub->addHelloCallback([&] { ++callbacks; });
    run(hub->start());
    ASSERT_TRUE(waitUntil([&] { return hellos() == 1; }));

    // Refusal is switched on before the drop, so that no reconnection can succeed in between.
    platform.server.setRefuseSockets(true);
    platform.server.dropSockets();
    ASSERT_TRUE(waitUntil([&] { return !hub->connected(); }));

    int seen = attempts();
    // The delays are those of reconnectDelayMs from 1 on, doubling until the cap of 10000. Each
    // one is checked from both sides: nothing after delay - 1, one attempt after the last
    // millisecond.
    for (int delay : {1000, 2000, 4000, 8000, 10000, 10000}) {
        clock.advance(delay - 1);
        settle();
        EXPECT_EQ(attempts(), seen) << "early attempt before " << delay;
        clock.advance(1);
        ASSERT_TRUE(waitAttempts(seen + 1)) << delay;
        seen = attempts();
        settle(); // let the refusal come back and the next delay be scheduled
    }

    // The first success resets the delays and runs the hello step again.
    platform.server.setRefuseSockets(false);
    // After six failures the wait is at its cap, so a single step of 10000 reaches the next
    // attempt.
    clock.advance(10000);
    ASSERT_TRUE(waitUntil([&] { return hellos() == 2 && hub->connected(); }));
    // The callback was added once and ran for both hellos, so callbacks outlive a connection.
    EXPECT_EQ(callbacks, 2);

    platform.server.dropSockets();
    ASSERT_TRUE(waitUntil([&] { return !hub->connected(); }));
    seen = attempts();
    // One second is enough only because the success in between reset the delays; otherwise the
    // wait would still be 10000.
    clock.advance(1000);
    ASSERT_TRUE(waitAttempts(seen + 1));
    ASSERT_TRUE(waitUntil([&] { return hellos() == 3; }));
}

TEST_F(RealtimeTest, FirstFailureIsRetriedEveryFiveSeconds) {
    platform.server.setRefuseSockets(true);
    // start() completes normally though the connection was refused; the hub keeps the failure to
    // itself and retries after kRetryMs, not after the growing delays.
    run(hub->start());
    EXPECT_FALSE(hub->connected());
    EXPECT_EQ(attempts(), 1);
    clock.advance(Realtime::kRetryMs - 1);
    settle();
    EXPECT_EQ(attempts(), 1);
    clock.advance(1);
    ASSERT_TRUE(waitAttempts(2));
    platform.server.setRefuseSockets(false);
    // Lets the second refusal come back, so the next retry is already scheduled when the clock
    // moves.
    settle();
    clock.advance(Realtime::kRetryMs);
    ASSERT_TRUE(waitUntil([&] { return hub->connected() && hellos() == 1; }));
}

TEST_F(RealtimeTest, StopWhileTheFirstConnectionIsPendingLeavesNothing) {
    platform.server.setHoldHandshakes(true);
    // The task is kept unfinished, since the held handshake would block a run() here.
    auto starting = hub->start();
    ASSERT_TRUE(waitAttempts(1));
    run(hub->stop());
    // The interrupted start must finish as well, not stay suspended after the stop.
    run(std::move(starting));
    settle(50);
    EXPECT_FALSE(hub->connected());
    EXPECT_EQ(platform.server.socketCount(), 0);
    // Far beyond the longest reconnection delay of 10000, so a forgotten timer would fire and show
    // as a second attempt.
    clock.advance(60000);
    settle();
    EXPECT_EQ(attempts(), 1); // no retry was left behind
}

TEST_F(RealtimeTest, StartIsANoOpWithoutTokenOrWhileRunning) {
    session->api().setToken(std::nullopt);
    run(hub->start());
    EXPECT_EQ(attempts(), 0);
    session->api().setToken(token);
    run(hub->start());
    // The second start finds the hub running and opens no other socket, hence one attempt below.
    run(hub->start());
    settle();
    EXPECT_EQ(attempts(), 1);
    run(hub->stop());
    hub->send(Json{{"type", "lost"}}); // dropped without a failure
    // Starting anew shows that the message sent while stopped was not queued for the next
    // connection.
    run(hub->start());
    EXPECT_EQ(attempts(), 2);
    settle();
    EXPECT_TRUE(platform.server.receivedOfType("lost").isEmpty());
}

TEST(SignalingClientTest, ReconnectDelayTable) {
    // The delay is 500 doubled once per attempt and capped: 4 gives 8000, 5 would give 16000 and
    // becomes 10000.
    const std::vector<std::pair<int, int>> rows{{0, 500},  {1, 1000},  {2, 2000}, {3, 4000},
                                                {4, 8000}, {5, 10000}, {9, 10000}};
    for (auto [attempts, delay] : rows)
        EXPECT_EQ(SignalingClient::reconnectDelayMs(attempts), delay);
}

TEST_F(RealtimeTest, ClosedClientIgnoresItsPendingReconnection) {
    SignalingClient client(token, config->wsUrl(), clock);
    run(client.connect());
    ASSERT_TRUE(client.connected());
    platform.server.dropSockets();
    ASSERT_TRUE(waitUntil([&] { return !client.connected(); }));
    // The drop has already scheduled a reconnection, so close() must cancel it even though the
    // client is not connected.
    run(client.close());
    const int seen = attempts();
    clock.advance(20000);
    settle();
    EXPECT_EQ(attempts(), seen);
    client.send(Json{{"type", "x"}});
}

TEST_F(RealtimeTest, FirstConnectFailureOfAClientIsThrown) {
    platform.server.setRefuseSockets(true);
    SignalingClient client(token, config->wsUrl(), clock);
    QSignalSpy states(&client, &SignalingClient::connectionChanged);
    EXPECT_THROW(run(client.connect()), Failure);
    // The failure is signalled once, with false, besides being thrown.
    EXPECT_EQ(states.count(), 1);
    EXPECT_FALSE(states.first().first().toBool());
    clock.advance(20000);
    settle();
    // The client does not retry a failed first connection by itself; that retry belongs to the
    // hub.
    EXPECT_EQ(attempts(), 1);
}

TEST_F(RealtimeTest, AMessageSentRightAfterTheUpgradeIsDelivered) {
    platform.server.setPushOnConnect({Json{{"type", "welcome"}}, Json{{"type", "second"}}});
    run(hub->start());
    ASSERT_TRUE(waitUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got[0]["type"], "welcome");
    EXPECT_EQ(got[1]["type"], "second");
}

TEST_F(RealtimeTest, AServerClosingRightAfterTheUpgradeIsALossAndIsRetried) {
    platform.server.setCloseOnConnect(true);
    run(hub->start());
    ASSERT_TRUE(waitUntil([&] { return !hub->connected() && platform.server.socketCount() == 0; }));
    settle();
    EXPECT_FALSE(hub->connected());

    platform.server.setCloseOnConnect(false);
    clock.advance(
        Realtime::kRetryMs); // covers the reconnection delay and the first-failure retry alike
    ASSERT_TRUE(waitUntil([&] { return hub->connected() && hellos() == 1; }));
    EXPECT_GE(attempts(), 2);
}

TEST_F(RealtimeTest, PongsKeepTheConnectionAndTheirAbsenceEndsIt) {
    run(hub->start());
    ASSERT_TRUE(waitUntil([&] { return hellos() == 1; }));
    // Answered pings: a minute passes and nothing changes.
    for (int i = 1; i <= 4; ++i) {
        clock.advance(SignalingClient::kPingMs);
        ASSERT_TRUE(waitUntil([&] { return platform.server.receivedOfType("ping").size() == i; }));
        // Without this wait the next clock step could run out the pong limit while the answer is
        // still on its way.
        settle(100); // the pong comes back
    }
    EXPECT_TRUE(hub->connected());
    EXPECT_EQ(attempts(), 1);

    // A half-open link: the next ping gets no pong.
    platform.server.setSilentSockets(true);
    // The ping goes out at kPingMs and its pong is due kPongTimeoutMs later, so the link must last
    // until one millisecond before the sum and end at it.
    clock.advance(SignalingClient::kPingMs + SignalingClient::kPongTimeoutMs - 1);
    settle();
    EXPECT_TRUE(hub->connected());
    clock.advance(1);
    ASSERT_TRUE(waitUntil([&] { return !hub->connected(); }));

    platform.server.setSilentSockets(false);
    clock.advance(SignalingClient::reconnectDelayMs(1));
    ASSERT_TRUE(waitUntil([&] { return hub->connected() && hellos() == 2; }));
    EXPECT_EQ(attempts(), 2);
}

TEST_F(RealtimeTest, AnOversizedMessageClosesTheConnectionAndItReconnects) {
    run(hub->start());
    ASSERT_TRUE(waitUntil([&] { return hellos() == 1; }));
    // The padding alone fills the limit, and the JSON around it takes the message past it.
    const QString big = QString(R"({"type":"big","pad":")") +
                        QString(int(SignalingClient::kMaxMessageBytes), 'x') + "\"}";
    platform.server.pushText(big);
    ASSERT_TRUE(waitUntil([&] { return !hub->connected(); }));
    clock.advance(SignalingClient::reconnectDelayMs(1));
    ASSERT_TRUE(waitUntil([&] { return hub->connected() && hellos() == 2; }));
    platform.server.push(Json{{"type", "small"}});
    ASSERT_TRUE(waitUntil([&] { return !got.isEmpty(); }));
    EXPECT_EQ(got.size(), 1);
    EXPECT_EQ(got[0]["type"], "small");
}

TEST_F(RealtimeTest, DeletingDuringAPendingHandshakeLeavesNothingToTouch) {
    platform.server.setHoldHandshakes(true);
    {
        auto client = std::make_unique<SignalingClient>(token, config->wsUrl(), clock);
        auto connecting = client->connect();
        ASSERT_TRUE(waitAttempts(1));
        client.reset();
        // Twice the open limit, so a timer still tied to the destroyed client would fire now.
        clock.advance(SignalingClient::kOpenTimeoutMs * 2);
        settle();
        // The coroutine must have ended along with its client, not stay suspended for good.
        EXPECT_TRUE(connecting.isReady());
    }
    {
        auto starting = hub->start();
        ASSERT_TRUE(waitAttempts(2));
        hub.reset();
        // Adds kRetryMs because the hub, unlike the client, could also have left a retry behind.
        clock.advance(SignalingClient::kOpenTimeoutMs * 2 + Realtime::kRetryMs);
        settle();
        EXPECT_TRUE(starting.isReady());
    }
    EXPECT_EQ(attempts(), 2);
}
