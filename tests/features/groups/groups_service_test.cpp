/*
 * Runs a GroupsService against an in-process fake platform and checks the lists it caches, the
 * requests it sends and the events it emits. The fixture signs one user in, builds a realtime hub
 * and a service on it, and records the service's notifications and the ids from its two streams. A
 * test scripts replies or pushes messages, runs a call or waits, then compares the recordings and
 * the request log. The hub stays unconnected until connectHub, so the tests that skip it see only
 * what the operations themselves cause. Counts are meaningful only from the last forget, which a
 * test calls between its steps.
 */
#include "features/groups/groups_service.h"
#include "features/signaling/realtime.h"
#include "platform_fixture.h"

#include <QElapsedTimer>

using namespace quorvane;
using namespace quorvane::test;

namespace {

using Ids = std::vector<std::optional<QString>>;

class GroupsServiceTest : public PlatformFixture {
protected:
    // The order matters: the user and g1 exist before the service does, watch is connected before
    // any test can cause an event, and the request log is cleared last so that counts start at
    // zero and leave out the sign-in traffic.
    void SetUp() override {
        PlatformFixture::SetUp();
        ana = &signIn("ana");
        run(session->refreshMe());
        platform.groups.addGroup("g1", "Vecinii", ana->uid);
        platform.groups.addTopic("g1", "t1", "Principal");
        hub = std::make_unique<Realtime>(*session, hubClock);
        service = std::make_unique<GroupsService>(*session, *hub);
        watch(*service);
        platform.server.clearRequests();
    }
    // The service holds on to the hub it was built with, so it goes first. The hub check covers a
    // SetUp that ended before the hub was made.
    void TearDown() override {
        service.reset();
        if (hub) run(hub->stop());
    }

    // Connected without a context object, so the handlers run directly inside the emit. That is
    // what makes loading() here the value at the moment of the notification. The connections end
    // when the watched service is destroyed.
    void watch(GroupsService& s) {
        QObject::connect(&s, &GroupsService::changed, [this, &s] {
            ++notified;
            loadingSeen.push_back(s.loading());
        });
        QObject::connect(&s, &GroupsService::changes,
                         [this](const std::optional<QString>& id) { changes.push_back(id); });
        QObject::connect(&s, &GroupsService::storeChanges,
                         [this](const std::optional<QString>& id) { stores.push_back(id); });
    }
    // Resets the recordings and the HTTP request log only. Scripted replies, the service's cached
    // state and the count of presence messages carry on, so presences() keeps rising through a
    // test.
    void forget() {
        notified = 0;
        loadingSeen.clear();
        changes.clear();
        stores.clear();
        platform.server.clearRequests();
    }
    // Returns only once g1's online set has arrived, so that this first answer is not mistaken for
    // an event of the test. Assertions that end a function need a void return, hence no result
    // here.
    void connectHub() {
        run(hub->start());
        ASSERT_TRUE(hub->connected());
        // The platform answers the greeting's presence with who is online in g1.
        ASSERT_TRUE(waitUntil([&] { return service->online().contains("g1"); }));
    }
    int count(const QByteArray& method, const QString& path) const {
        return int(platform.server.requestsTo(method, path).size());
    }
    // Each refresh asks for the groups once, whether it succeeds or fails, so this request stands
    // for the number of refreshes begun.
    int refreshes() const { return count("GET", "/api/groups"); }
    int presences() const { return int(platform.server.receivedOfType("groupPresence").size()); }
    QStringList groupIds() const {
        QStringList out;
        for (const auto& v : service->groups())
            out << v.group.id;
        return out;
    }
    // Waits for a refresh started elsewhere (a realtime message) to end.
    bool refreshEnded(int expected = 1) {
        // loading() is also false before the refresh has begun, so it proves nothing alone. Both
        // requests must have reached the platform first. The expected number counts from the last
        // forget.
        return waitUntil([&] {
            return refreshes() >= expected && count("GET", "/api/invites") >= expected &&
                   !service->loading();
        });
    }
    // Events on the streams are delivered in order: once a marker pushed after a
    // message arrives, everything the message emitted has arrived too.
    bool markerSeen() {
        // The marker is an ordinary online message for a group with that name, so it adds one
        // entry to changes and one notification. Call forget between two uses, or the earlier
        // marker satisfies the wait at once.
        platform.groups.pushOnline("marker", {});
        return waitUntil([&] { return !changes.empty() && changes.back() == QString("marker"); });
    }

    // Not owned: it points at the user inside the fake platform.
    fake::FakeUser* ana = nullptr;
    // Declared before the hub, and so destroyed after it, because the hub is built on this clock.
    ManualTimers hubClock;
    std::unique_ptr<Realtime> hub;
    std::unique_ptr<GroupsService> service;
    int notified = 0;
    // The value of loading() at each notification, in order. A whole refresh leaves true, then
    // false.
    std::vector<bool> loadingSeen;
    // Ids from the changes stream. Store messages go to the other stream, recorded in stores, and
    // a message is expected on one of them at most.
    Ids changes;
    Ids stores;
};

} // namespace

// Realtime messages.

TEST_F(GroupsServiceTest, AnnouncesItselfAfterEachGreeting) {
    connectHub();
    // Nothing in the test asks for a presence; connecting is enough. The wait for exactly one also
    // catches a second one that came before it.
    ASSERT_TRUE(waitUntil([&] { return presences() == 1; }));
    EXPECT_EQ(platform.server.receivedOfType("groupPresence").first().dump(),
              R"({"type":"groupPresence"})");
    // The platform answers with who is online in the user's groups.
    ASSERT_TRUE(waitUntil([&] { return service->online().contains("g1"); }));
    // online() keeps the user's own uid in the group's set, while onlineAnywhere() filters it out.
    // With only the user present, the first holds one uid and the second none.
    EXPECT_EQ(service->online().value("g1"), QSet<QString>{ana->uid});
    EXPECT_TRUE(service->onlineAnywhere().isEmpty()); // never the user's own uid
}

TEST_F(GroupsServiceTest, OnlineMembersReplaceTheGroupsSet) {
    connectHub();
    forget();
    // The repeated u2 collapses, as the members are kept as a set. The third message then replaces
    // this set instead of adding to it, so u3 leaves g1.
    platform.groups.pushOnline("g1", {ana->uid, "u2", "u3", "u2"});
    platform.groups.pushOnline("g2", {"u3", "u4"});
    platform.groups.pushOnline("g1", {ana->uid, "u2"});
    platform.groups.pushOnline("g3", {});
    ASSERT_TRUE(waitUntil([&] { return changes.size() == 4; }));
    EXPECT_EQ(changes, (Ids{"g1", "g2", "g1", "g3"}));
    EXPECT_EQ(notified, 4);
    EXPECT_EQ(service->online().value("g1"), (QSet<QString>{ana->uid, "u2"}));
    // Looking up a missing key also gives an empty set, so the key is checked first: a group with
    // nobody online keeps its entry.
    ASSERT_TRUE(service->online().contains("g3"));
    EXPECT_TRUE(service->online().value("g3").isEmpty());
    // The union over all groups without the user's own uid. u3 has left g1 but is still online in
    // g2, so it stays.
    EXPECT_EQ(service->onlineAnywhere(), (QSet<QString>{"u2", "u3", "u4"}));
    EXPECT_EQ(refreshes(), 0);
}

TEST_F(GroupsServiceTest, MalformedOnlineMessagesAreReadLeniently) {
    connectHub();
    // Lets everything the greeting caused arrive before the recordings are reset.
    ASSERT_TRUE(markerSeen());
    forget();
    // Takes the message by value, so the type can be added to each literal. It bypasses
    // pushOnline, which takes a proper id and member list and could not send these shapes.
    auto push = [&](Json m) {
        m["type"] = "groupOnline";
        platform.server.push(m);
    };
    push({{"groupId", "g4"}, {"members", "toți"}});                               // not a list
    push({{"groupId", "g5"}, {"members", Json::array({"u9", {{"uid", "u8"}}})}}); // a non-object
    push({{"members", Json::array({{{"uid", "u7"}}})}});                          // no group id
    push({{"groupId", 12}, {"members", Json::array()}});                          // id not text
    push({{"groupId", "g6"}, {"members", Json::array({{{"uid", 3}}})}});          // uid not text
    ASSERT_TRUE(markerSeen());
    // Five messages give three events before the marker. Missing or oddly shaped parts are read as
    // empty, but an id or uid of the wrong type drops the whole message, so 12 and g6 leave no
    // trace.
    EXPECT_EQ(changes, (Ids{"g4", "g5", "", "marker"}));
    EXPECT_TRUE(service->online().value("g4").isEmpty());
    // The bare text "u9" is not used as a uid. It is read as a member without one, which puts ""
    // into the set beside u8.
    EXPECT_EQ(service->online().value("g5"), (QSet<QString>{"", "u8"}));
    EXPECT_EQ(service->online().value(""), QSet<QString>{"u7"});
    EXPECT_FALSE(service->online().contains("g6"));
}

// One row for each kind of message, with everything it should cause. In the last two columns {}
// means no event, while {std::nullopt} means one event without a group id.
TEST_F(GroupsServiceTest, ChangedMessagesRefreshNotifyAndEmit) {
    struct Row {
        const char* name;
        Json message;
        bool refreshes;
        bool loadsTopics; // of g1
        Ids changes;
        Ids stores;
    };
    const auto changed = [](Json extra) {
        extra["type"] = "groupChanged";
        return extra;
    };
    // Only "store" goes to the stores stream, and it causes no refresh. Any other "what", even a
    // missing one, refreshes and emits on changes. A group id that is not text suppresses the
    // event but not the refresh, and topics are loaded only when the message names the group.
    const std::vector<Row> rows{
        {"store", changed({{"what", "store"}, {"groupId", "g1"}}), false, false, {}, {"g1"}},
        {"store, no id", changed({{"what", "store"}}), false, false, {}, {std::nullopt}},
        {"store, id not text", changed({{"what", "store"}, {"groupId", 4}}), false, false, {}, {}},
        {"topics", changed({{"what", "topics"}, {"groupId", "g1"}}), true, true, {"g1"}, {}},
        {"topics, no id", changed({{"what", "topics"}}), true, false, {std::nullopt}, {}},
        {"no what", changed({{"groupId", "g1"}}), true, false, {"g1"}, {}},
        {"members", changed({{"what", "members"}, {"groupId", "g1"}}), true, false, {"g1"}, {}},
        {"id not text", changed({{"what", "topics"}, {"groupId", 4}}), true, false, {}, {}},
        {"other type", Json{{"type", "callInvite"}, {"groupId", "g1"}}, false, false, {}, {}},
        {"ping", Json{{"type", "ping"}}, false, false, {}, {}},
        {"no type", Json{{"what", "topics"}, {"groupId", "g1"}}, false, false, {}, {}},
    };
    connectHub();
    ASSERT_TRUE(markerSeen());
    for (const auto& row : rows) {
        forget();
        // Empties the lists the previous row filled, so that g1 and its topics can only come from
        // this row's message. The counter is reset afterwards so that nothing clear itself
        // notifies is counted.
        service->clear();
        notified = 0;
        platform.server.push(row.message);
        ASSERT_TRUE(markerSeen()) << row.name;
        // A refresh sets loading as it starts, so one that never started left it false.
        if (row.refreshes) {
            ASSERT_TRUE(refreshEnded()) << row.name;
            EXPECT_EQ(groupIds(), QStringList{"g1"}) << row.name;
            // A lower bound, since a topics message also loads the topics, and that load notifies
            // once more.
            EXPECT_GE(notified, 3) << row.name; // refresh start, refresh end, the marker
        } else {
            EXPECT_FALSE(service->loading()) << row.name;
            // There is no event to wait for when nothing should happen, so a short pause gives an
            // unwanted refresh time to show up.
            settle(50);
            EXPECT_EQ(refreshes(), 0) << row.name;
            EXPECT_EQ(notified, 1) << row.name; // the marker only
        }
        // Topics are loaded apart from the refresh and may end after it, so they need a wait of
        // their own.
        if (row.loadsTopics) {
            ASSERT_TRUE(waitUntil([&] { return service->topics().contains("g1"); })) << row.name;
            EXPECT_EQ(service->topics().value("g1").size(), 1u) << row.name;
        } else {
            EXPECT_EQ(count("GET", "/api/groups/g1/topics"), 0) << row.name;
        }
        changes.pop_back(); // the marker
        EXPECT_EQ(changes, row.changes) << row.name;
        EXPECT_EQ(stores, row.stores) << row.name;
    }
}

TEST_F(GroupsServiceTest, DisposeEndsBothStreams) {
    connectHub();
    ASSERT_TRUE(markerSeen());
    int closed = 0;
    QObject::connect(service.get(), &GroupsService::closed, [&] { ++closed; });
    // Called twice on purpose: the second call must do nothing, so closed is emitted once.
    service->dispose();
    service->dispose();
    EXPECT_EQ(closed, 1);
    forget();
    platform.groups.pushOnline("g1", {"u2"});
    platform.groups.pushChanged("g1", "store");
    platform.groups.pushChanged("g1", "topics");
    // The marker cannot be used here, as it would have to come through the stream that dispose
    // closed. A fixed pause stands in for it.
    settle(100);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(stores.empty());
    EXPECT_EQ(refreshes(), 0);
    // The user's own uid may still be in the set from before. What must not appear is u2, which
    // was pushed after dispose.
    EXPECT_FALSE(service->online().value("g1").contains("u2"));
    // Operations can still be called and awaited after dispose; only their event is lost.
    run(service->groupChanged("g1")); // nothing reaches the closed stream
    settle();
    EXPECT_TRUE(changes.empty());
}

// Refresh.

TEST_F(GroupsServiceTest, RefreshWhileSignedOutDoesNothing) {
    // A second session that never signed in. The service on it shares the fixture's hub, so the
    // session is the only thing that differs.
    Session nobody(*config);
    GroupsService other(nobody, *hub);
    int calls = 0;
    QObject::connect(&other, &GroupsService::changed, [&] { ++calls; });
    run(other.refresh());
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(other.loading());
    // Not even a request is sent: the check for a signed-in user comes before loading is set and
    // before the network is used.
    EXPECT_TRUE(platform.server.requests().isEmpty());
}

TEST_F(GroupsServiceTest, RefreshAsksGroupsAndInvitesTogether) {
    // Ana is only invited to g2, so the group must show up through its invitation and not in her
    // list of groups.
    platform.accounts.addUser("ion", "ion@quorvane.test", "parola123");
    platform.groups.addGroup("g2", "Școala", platform.accounts.byEmail("ion@quorvane.test")->uid);
    const QString invite = platform.groups.addInvite(
        "g2", platform.accounts.byEmail("ion@quorvane.test")->uid, ana->uid);
    // The memberships answer late; the invitations are asked before that answer.
    platform.server.setDelay("GET", "/api/groups", 400);
    QElapsedTimer clock;
    QList<qint64> arrivals;
    platform.server.onRequest = [&](const fake::Request&) { arrivals << clock.elapsed(); };
    clock.start();
    run(service->refresh());
    // The handler refers to local variables, so it is removed before the first assertion that
    // could end the test and leave it dangling.
    platform.server.onRequest = nullptr;
    ASSERT_EQ(arrivals.size(), 2);
    // If the invitations waited for the groups' answer, the gap would be at least the 400 ms
    // delay. Half of that separates the two cases with room for a slow machine.
    EXPECT_LT(arrivals[1] - arrivals[0], 200);
    EXPECT_EQ(groupIds(), QStringList{"g1"});
    ASSERT_EQ(service->invites().size(), 1u);
    EXPECT_EQ(service->invites()[0].id, invite);
    EXPECT_FALSE(service->error());
    // Notified as it starts (loading) and as it ends.
    EXPECT_EQ(loadingSeen, (std::vector<bool>{true, false}));
}

TEST_F(GroupsServiceTest, FailedRefreshKeepsTheListsAndTheFirstFailure) {
    run(service->refresh());
    ASSERT_EQ(groupIds(), QStringList{"g1"});
    // Known to the platform but not yet to the service. If a failed refresh wrote the half that
    // succeeded, g2 would appear, so its absence in every row shows that both answers are needed
    // before anything is written.
    platform.groups.addGroup("g2", "Nou", ana->uid);

    struct Row {
        const char* name;
        fake::Reply groups;
        fake::Reply invites;
        int groupsDelay;
        int invitesDelay;
        QString error;
    };
    // A default Reply has an empty body, which the loop takes as "leave the platform's own
    // answer". When both requests fail, the delay decides which failure arrives first, and that
    // one is reported: with the groups held back 250 ms, the invitations' text wins.
    const std::vector<Row> rows{
        {"invites fail", fake::Reply(), fake::Reply::error(500, "Serverul e ocupat."), 0, 0,
         "Serverul e ocupat."},
        {"both fail, invites first", fake::Reply::error(500, "Grupurile nu merg."),
         fake::Reply::error(503, "Invitațiile nu merg."), 250, 0, "Invitațiile nu merg."},
        {"both fail, groups first", fake::Reply::error(500, "Grupurile nu merg."),
         fake::Reply::error(503, "Invitațiile nu merg."), 0, 250, "Grupurile nu merg."},
        {"groups not a list", fake::Reply::json(Json::object()), fake::Reply(), 0, 0,
         "Răspuns neașteptat: serverul nu a trimis o listă."},
        {"a membership that is a text", fake::Reply::json(Json::array({"g1"})), fake::Reply(), 0, 0,
         "Răspuns neașteptat: lista conține un element care nu este obiect."},
        {"gateway error", fake::Reply::error(504, "Expirat"), fake::Reply(), 0, 0, "Expirat"},
    };
    for (const auto& row : rows) {
        // Drops the previous row's replies and delays, so that the rows do not build on each
        // other.
        platform.server.clearReplies();
        if (!row.groups.body.isEmpty()) platform.server.setReply("GET", "/api/groups", row.groups);
        if (!row.invites.body.isEmpty())
            platform.server.setReply("GET", "/api/invites", row.invites);
        if (row.groupsDelay) platform.server.setDelay("GET", "/api/groups", row.groupsDelay);
        if (row.invitesDelay) platform.server.setDelay("GET", "/api/invites", row.invitesDelay);
        forget();
        run(service->refresh());
        EXPECT_EQ(service->error().value_or("<none>"), row.error) << row.name;
        EXPECT_EQ(groupIds(), QStringList{"g1"}) << row.name;
        EXPECT_FALSE(service->loading()) << row.name;
        // One notification at the start and one at the end, so a failure also tells the listeners
        // that loading is over.
        EXPECT_EQ(notified, 2) << row.name;
    }

    // clear keeps the failure's text; a good refresh then clears it.
    service->clear();
    EXPECT_TRUE(service->error());
    platform.server.clearReplies();
    run(service->refresh());
    EXPECT_FALSE(service->error());
    EXPECT_EQ(groupIds(), (QStringList{"g1", "g2"}));
}

// Replies that arrive too late.

TEST_F(GroupsServiceTest, ARefreshOvertakenBySignOutWritesNothing) {
    // Tried with a good and with a failing late answer: neither the list nor the error may reach
    // the state of whoever signs in next.
    for (bool fails : {false, true}) {
        if (fails) platform.server.setReply("GET", "/api/groups", fake::Reply::error(500, "Nu"));
        platform.server.setDelay("GET", "/api/groups", 300);
        forget();
        // The task begins running when it is called, so the request goes out now and its result
        // can be awaited later.
        auto late = service->refresh();
        // The request must be on its way before clear, or the refresh would not be overtaken in
        // the middle.
        ASSERT_TRUE(waitUntil([&] { return refreshes() == 1; }));
        service->clear();
        run(std::move(late));
        EXPECT_TRUE(service->groups().empty()) << fails;
        EXPECT_FALSE(service->error()) << fails;
        EXPECT_FALSE(service->loading()) << fails;
        platform.server.clearReplies();
    }
    // The next user's refresh is written as usual.
    run(service->refresh());
    EXPECT_EQ(groupIds(), QStringList{"g1"});
}

TEST_F(GroupsServiceTest, AnOlderRefreshNeverOverwritesANewerOne) {
    platform.server.setDelay("GET", "/api/groups", 400);
    auto older = service->refresh();
    ASSERT_TRUE(waitUntil([&] { return refreshes() == 1; }));
    // Removes the delay for the next refresh only. The request already received is still held
    // back, so the newer refresh finishes first.
    platform.server.clearReplies();
    platform.groups.addGroup("g2", "Nou", ana->uid);
    run(service->refresh());
    ASSERT_EQ(groupIds(), (QStringList{"g1", "g2"}));
    // loading covers all refreshes in progress: the newer one ending does not turn it off while
    // the older one is awaited.
    EXPECT_TRUE(service->loading()); // the older one still runs
    run(std::move(older));
    // The older refresh was asked first, so its answer is stale and must not replace the list that
    // already holds g2.
    EXPECT_EQ(groupIds(), (QStringList{"g1", "g2"}));
    EXPECT_FALSE(service->loading());
}

TEST_F(GroupsServiceTest, ANewerFailingRefreshLeavesAnOlderSuccessToBeWritten) {
    platform.server.setDelay("GET", "/api/groups", 400);
    auto older = service->refresh();
    ASSERT_TRUE(waitUntil([&] { return refreshes() == 1; }));
    platform.server.clearReplies();
    platform.server.setReply("GET", "/api/groups", fake::Reply::error(500, "Serverul e ocupat."));
    run(service->refresh());
    EXPECT_EQ(service->error(), QString("Serverul e ocupat."));
    // The failure is stored as the error, but it does not count as a newer written list. That is
    // why the older success below may still be written.
    EXPECT_TRUE(service->groups().empty());
    run(std::move(older));
    EXPECT_EQ(groupIds(), QStringList{"g1"});
    // The success that arrives last also removes the text left by the newer failure.
    EXPECT_FALSE(service->error());
}

TEST_F(GroupsServiceTest, TopicLoadsDropLateReplies) {
    const QString path = "/api/groups/g1/topics";
    // Overtaken by sign-out.
    platform.server.setDelay("GET", path, 300);
    auto late = service->loadTopics("g1");
    ASSERT_TRUE(waitUntil([&] { return count("GET", path) == 1; }));
    service->clear();
    notified = 0;
    // An overtaken load returns what the cache holds and not its own reply. After clear that is
    // nothing, so the topic in the late answer is visible neither to the caller nor in topics().
    EXPECT_TRUE(run(std::move(late)).empty());
    EXPECT_FALSE(service->topics().contains("g1"));
    EXPECT_EQ(notified, 0);

    // Overtaken by a newer load of the same group.
    auto older = service->loadTopics("g1");
    ASSERT_TRUE(waitUntil([&] { return count("GET", path) == 2; }));
    platform.server.clearReplies();
    platform.groups.addTopic("g1", "t2", "Buget");
    EXPECT_EQ(run(service->loadTopics("g1")).size(), 2u);
    // The older load's caller gets the newer list of two topics from the cache, so both callers
    // agree.
    EXPECT_EQ(run(std::move(older)).size(), 2u);
    EXPECT_EQ(service->topics().value("g1").size(), 2u);

    // A newer load of another group does not make this one stale.
    platform.groups.addGroup("g2", "Alt", ana->uid);
    platform.server.setDelay("GET", path, 200);
    auto slow = service->loadTopics("g1");
    ASSERT_TRUE(waitUntil([&] { return count("GET", path) == 3; }));
    run(service->loadTopics("g2"));
    platform.groups.addTopic("g1", "t3", "Evenimente");
    run(std::move(slow));
    EXPECT_EQ(service->topics().value("g1").size(), 2u); // answered before t3 was added
}

// Operations.

TEST_F(GroupsServiceTest, LookupsUseTheCacheOnly) {
    platform.groups.addGroup("g2", "Pending", "");
    platform.groups.addMember("g2", ana->uid, "pending");
    platform.groups.addGroup("g3", "Ciudat", "");
    // "chief" is no role the service knows. Such a group still counts as full; only pending
    // memberships are left out of full().
    platform.groups.addMember("g3", ana->uid, "chief");
    run(service->refresh());
    forget();
    ASSERT_TRUE(service->byId("g2"));
    EXPECT_EQ(service->byId("g2")->myRole, MemberRole::pending);
    EXPECT_FALSE(service->byId("g9"));
    QStringList full;
    for (const auto& v : service->full())
        full << v.group.id;
    EXPECT_EQ(full, (QStringList{"g1", "g3"}));
    EXPECT_TRUE(platform.server.requests().isEmpty());
}

TEST_F(GroupsServiceTest, LeaveRemovesOnlineOnlyAfterTheServerAgreed) {
    connectHub();
    run(service->refresh());
    forget();
    platform.server.setReply("POST", "/api/groups/g1/leave",
                             fake::Reply::error(403, "Liderul nu poate pleca acum."));
    // Caught by hand so that the message can be compared. ADD_FAILURE is reached only if the call
    // did not throw.
    try {
        run(service->leave("g1", "Mă mut"));
        ADD_FAILURE() << "no failure";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "Liderul nu poate pleca acum.");
    }
    // A refusal leaves all as it was: removing the online entry before the answer would hide
    // members of a group the user is still in.
    EXPECT_TRUE(service->online().contains("g1"));
    EXPECT_EQ(groupIds(), QStringList{"g1"});
    EXPECT_EQ(refreshes(), 0);

    platform.server.clearReplies();
    run(service->leave("g1", "Mă mut"));
    EXPECT_EQ(platform.server.last("POST", "/api/groups/g1/leave")->body, R"({"motiv":"Mă mut"})");
    EXPECT_FALSE(service->online().contains("g1"));
    EXPECT_EQ(refreshes(), 1);
    EXPECT_TRUE(service->groups().empty());
}

TEST_F(GroupsServiceTest, VoteRefreshesOnlyAfterASuccess) {
    platform.groups.addDecision("g1", "d1", "Buget");
    platform.server.setReply("POST", "/api/decisions/d1/vote",
                             fake::Reply::error(409, "Votul nu este deschis."));
    try {
        run(service->vote("d1", 1));
        ADD_FAILURE() << "no failure";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "Votul nu este deschis.");
    }
    EXPECT_EQ(refreshes(), 0);
    // Gives the decision back to the platform's own handling. The refused vote caused no refresh,
    // so the count of one below belongs to the second vote alone.
    platform.server.clearReplies();
    const DecisionView voted = run(service->vote("d1", 2));
    EXPECT_EQ(voted.myVote, 2);
    EXPECT_EQ(platform.server.last("POST", "/api/decisions/d1/vote")->body, R"({"optionId":2})");
    EXPECT_EQ(refreshes(), 1);
    settle();
    EXPECT_TRUE(changes.empty()); // a vote emits nothing
}

TEST_F(GroupsServiceTest, MySettingsSendOnlyTheirKeyThenRefresh) {
    struct Row {
        const char* name;
        // A function and not a task, because a task starts as soon as it is made. Stored tasks
        // would all run while the table is built, before forget.
        std::function<QCoro::Task<>()> call;
        const char* body;
    };
    const std::vector<Row> rows{
        {"chat", [&] { return service->setNotifyChat("g1", false); }, R"({"notifyChat":false})"},
        {"posts", [&] { return service->setNotifyPosts("g1", true); }, R"({"notifyPosts":true})"},
        {"calls", [&] { return service->setAcceptsCalls("g1", false); },
         R"({"acceptsCalls":false})"},
    };
    for (const auto& row : rows) {
        forget();
        run(row.call());
        const auto put = platform.server.last("PUT", "/api/groups/g1/me");
        ASSERT_TRUE(put) << row.name;
        EXPECT_EQ(put->body, QByteArray(row.body)) << row.name;
        EXPECT_EQ(refreshes(), 1) << row.name;
    }
    // The reply is not used, so an empty one is no failure.
    platform.server.setReply("PUT", "/api/groups/g1/me", fake::Reply::empty());
    EXPECT_NO_THROW(run(service->setNotifyChat("g1", true)));
    // A refusal stops before the refresh.
    platform.server.setReply("PUT", "/api/groups/g1/me", fake::Reply::error(403, "Nu"));
    forget();
    // The script is still in force from here on, and forget has dropped the refresh of the call
    // before, so zero shows that a refused save asks for nothing.
    EXPECT_THROW(run(service->setNotifyPosts("g1", false)), ApiError);
    EXPECT_EQ(refreshes(), 0);
}

TEST_F(GroupsServiceTest, LeaderSettingsSaveThenRefresh) {
    // The two optional settings are left out of the body when they are std::nullopt, so that
    // saving the switches does not touch them.
    run(service->setGroupNotify("g1", false, true, std::nullopt, std::nullopt));
    EXPECT_EQ(platform.server.last("PUT", "/api/groups/g1/notify")->body,
              R"({"notifyPosts":false,"notifyChat":true})");
    EXPECT_EQ(refreshes(), 1);
    ASSERT_TRUE(service->byId("g1"));
    // Read from the refreshed list, which shows that the saved value came back through the
    // platform.
    EXPECT_EQ(service->byId("g1")->group.notifyPosts, false);

    run(service->setGroupNotify("g1", true, true, Admission::leader, 12));
    EXPECT_EQ(
        platform.server.last("PUT", "/api/groups/g1/notify")->body,
        R"({"notifyPosts":true,"notifyChat":true,"admission":"leader","noticeKeepHours":12})");
    EXPECT_EQ(service->byId("g1")->group.noticeKeepHours, 12);

    platform.server.setReply("PUT", "/api/groups/g1/notify", fake::Reply::empty());
    EXPECT_NO_THROW(run(service->setGroupNotify("g1", true, true, std::nullopt, std::nullopt)));
    // Three saves since the start, the last with an empty reply, and each refreshed once.
    EXPECT_EQ(refreshes(), 3);
}

TEST_F(GroupsServiceTest, StreamEventsOfTheOperations) {
    platform.groups.addDecision("g1", "d1", "Lider nou");
    // Waits for at least n events and then a little longer, so that one too many is also caught by
    // the comparison. The events come from the operations themselves, as the hub is not connected.
    const auto ids = [&](int n) {
        waitUntil([&] { return int(changes.size()) >= n; });
        settle();
        return changes;
    };
    run(service->candidate("d1", "g1"));
    run(service->support("d1", "g1"));
    EXPECT_EQ(ids(2), (Ids{"g1", "g1"}));
    // candidate, support and propose emit the group's id without refreshing; groupChanged, at the
    // end, does both.
    EXPECT_EQ(refreshes(), 0);

    // Refused: nothing is emitted.
    forget();
    EXPECT_THROW(run(service->support("d1", "g1")), ApiError); // already supported
    platform.server.setReply("POST", "/api/groups/g1/proposals",
                             fake::Reply::error(403, "Nu ești membru al acestui grup."));
    ProposalReq req;
    req.kind = ProposalKind::groupDecision;
    req.subkind = "memberNew";
    req.title = "Ion";
    EXPECT_THROW(run(service->propose("g1", req)), ApiError);
    settle(50);
    EXPECT_TRUE(changes.empty());

    platform.server.clearReplies();
    const DecisionView made = run(service->propose("g1", req));
    EXPECT_EQ(made.title, "Ion");
    EXPECT_EQ(ids(1), Ids{"g1"});
    EXPECT_EQ(refreshes(), 0);

    forget();
    run(service->groupChanged("g1"));
    EXPECT_EQ(ids(1), Ids{"g1"});
    EXPECT_EQ(refreshes(), 1);
}

TEST_F(GroupsServiceTest, MySectieChangedEmitsNoneBeforeItRefreshes) {
    std::vector<int> refreshesSeen;
    // Notes how many refreshes the platform had seen at the moment of the event. Checking the
    // count only afterwards could not tell which came first.
    QObject::connect(service.get(), &GroupsService::changes,
                     [&](const std::optional<QString>&) { refreshesSeen.push_back(refreshes()); });
    run(service->mySectieChanged());
    // The change is not tied to one group, so the event carries no id.
    EXPECT_EQ(changes, Ids{std::nullopt});
    EXPECT_EQ(refreshesSeen, std::vector<int>{0});
    EXPECT_EQ(refreshes(), 1);
}

TEST_F(GroupsServiceTest, TopicsLoadAndCreate) {
    EXPECT_EQ(run(service->loadTopics("g1")).size(), 1u);
    EXPECT_EQ(notified, 1);

    // No cached list and a failing load: an empty list, no notification.
    platform.groups.addGroup("g2", "Alt", ana->uid);
    platform.server.setReply("GET", "/api/groups/g2/topics", fake::Reply::error(500, "Nu"));
    notified = 0;
    // A failing load is not thrown to the caller, who gets the cached list or, without one, an
    // empty list.
    EXPECT_TRUE(run(service->loadTopics("g2")).empty());
    EXPECT_EQ(notified, 0);
    const Topic made = run(service->createTopic("g2", "Buget"));
    EXPECT_EQ(made.name, "Buget");
    EXPECT_EQ(platform.server.last("POST", "/api/groups/g2/topics")->body, R"({"name":"Buget"})");
    // The creation itself succeeded and gave back its topic. The reload after it still meets the
    // scripted failure, so g2 has no cached list, and that failure does not make createTopic fail.
    EXPECT_FALSE(service->topics().contains("g2"));

    // A failing load keeps the cached list.
    platform.server.setReply("GET", "/api/groups/g1/topics", fake::Reply::error(500, "Nu"));
    EXPECT_EQ(run(service->loadTopics("g1")).size(), 1u);

    // A refused creation does not reload.
    platform.server.setReply("POST", "/api/groups/g1/topics", fake::Reply::error(403, "Nu"));
    forget();
    EXPECT_THROW(run(service->createTopic("g1", "X")), ApiError);
    EXPECT_EQ(count("GET", "/api/groups/g1/topics"), 0);
}

TEST_F(GroupsServiceTest, CreateRefreshesThenAnnounces) {
    connectHub();
    // Waits for the greeting's own presence, so that the next one can only come from create.
    ASSERT_TRUE(waitUntil([&] { return presences() == 1; }));
    const GroupView made = run(service->create("Vecinii noi", GroupTier::primary, "cartier",
                                               std::nullopt, Admission::vote));
    // The caller finds the new group at once.
    ASSERT_TRUE(service->byId(made.group.id));
    // create ends after its refresh, which is why byId finds the group without a wait. The
    // presence is sent over the socket and may arrive later, so it is waited for.
    EXPECT_EQ(refreshes(), 1);
    ASSERT_TRUE(waitUntil([&] { return presences() == 2; }));

    forget();
    platform.server.setReply("POST", "/api/groups",
                             fake::Reply::error(400, "Scrie numele grupului."));
    EXPECT_THROW(run(service->create("", GroupTier::primary, "x", std::nullopt, Admission::vote)),
                 ApiError);
    settle(50);
    EXPECT_EQ(refreshes(), 0);
    // Still two because forget does not reset this count: a refused creation announces nothing.
    EXPECT_EQ(presences(), 2);
}

TEST_F(GroupsServiceTest, InvitationsAcceptDeclineAndSend) {
    connectHub();
    ASSERT_TRUE(waitUntil([&] { return presences() == 1; }));
    fake::FakeUser& ion = platform.accounts.addUser("ion", "ion@quorvane.test", "parola123");
    platform.groups.addGroup("g2", "Școala", ion.uid);
    platform.groups.addGroup("g3", "Clubul", ion.uid);
    const QString first = platform.groups.addInvite("g2", ion.uid, ana->uid);
    const QString second = platform.groups.addInvite("g3", ion.uid, ana->uid);
    run(service->refresh());
    ASSERT_EQ(service->invites().size(), 2u);

    forget();
    run(service->accept(first));
    EXPECT_FALSE(platform.server.last("POST", "/api/invites/" + first + "/accept")->hasBody);
    // Accepting refreshes before it returns, so g2 has moved from the invitations to the groups.
    // Only the invitation to g3 is left.
    EXPECT_EQ(groupIds(), (QStringList{"g1", "g2"}));
    EXPECT_EQ(service->invites().size(), 1u);
    ASSERT_TRUE(waitUntil([&] { return presences() == 2; }));

    // An empty answer to an acceptance is not a failure: the membership is not read here.
    const QString third = platform.groups.addInvite("g3", ion.uid, ana->uid);
    platform.server.setReply("POST", "/api/invites/" + third + "/accept", fake::Reply::empty());
    EXPECT_NO_THROW(run(service->accept(third)));
    ASSERT_TRUE(waitUntil([&] { return presences() == 3; }));

    forget();
    platform.server.setReply("POST", "/api/invites/" + second + "/decline", fake::Reply::empty());
    // Declining changes the list of invitations, so it refreshes, but no membership, so nothing is
    // announced.
    run(service->decline(second));
    EXPECT_FALSE(platform.server.last("POST", "/api/invites/" + second + "/decline")->hasBody);
    EXPECT_EQ(refreshes(), 1);
    settle(50);
    EXPECT_EQ(presences(), 3); // no presence after declining

    // Sending an invitation touches neither the lists nor the streams.
    forget();
    // A copy, so that it still holds the old list if the service replaces its own.
    const auto before = service->groups();
    const InviteView sent = run(service->invite("g1", std::nullopt, "ion"));
    ASSERT_TRUE(sent.to);
    EXPECT_EQ(sent.to->uid, ion.uid);
    settle(50);
    EXPECT_EQ(service->groups(), before);
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(refreshes(), 0);

    // Cancelling forwards the request and nothing else.
    run(service->cancelInvite(sent.id));
    EXPECT_FALSE(platform.server.last("DELETE", "/api/invites/" + sent.id)->hasBody);
    // Counted since the last forget, so it covers both the sending and the cancelling.
    EXPECT_EQ(refreshes(), 0);

    // A refused acceptance stops before the refresh.
    platform.server.setReply("POST", "/api/invites/zz/accept",
                             fake::Reply::error(409, "Invitația nu mai este valabilă."));
    EXPECT_THROW(run(service->accept("zz")), ApiError);
    settle(50);
    EXPECT_EQ(refreshes(), 0);
    EXPECT_EQ(presences(), 3);
}
