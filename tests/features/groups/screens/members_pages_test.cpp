/*
 * Tests the members page with its call buttons, and the page of people on the way into a group.
 * Some tests let the fake server compute the group's detail; others force a ready-made reply, to
 * fix the exact combination of role, count and status. In MembersPagesTest, openAt starts a fresh
 * screen and waits for its detail request, after which rows are looked up by keys made of a uid, a
 * decision id or a name. Tables of rows run the same steps over several cases, and SCOPED_TRACE
 * puts the row's name into a failure message.
 */
#include "features/calls/calls_service.h"
#include "features/groups/screens/invite_code_box.h"
#include "features/groups/screens/members_screen.h"
#include "features/groups/screens/new_members_page.h"
#include "groups_screens_fixture.h"

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Ana leads "Vecinii" (g1) with dan and elena; dan and elena accept calls.
class MembersPagesTest : public GroupsScreensFixture {
protected:
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        calls = std::make_unique<CallsService>(*session, *realtime);
        context.calls = calls.get();
        ana = &signInAna();
        dan = &platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
        elena = &platform.accounts.addUser("elena", "elena@quorvane.test", "parola123");
        platform.groups.addGroup("g1", "Vecinii", ana->uid, "secondary");
        platform.groups.addMember("g1", dan->uid);
        platform.groups.addMember("g1", elena->uid);
        for (auto& m : platform.groups.group("g1")->members)
            m.acceptsCalls = m.uid != ana->uid;
    }
    void TearDown() override {
        GroupsScreensFixture::TearDown();
        calls.reset();
    }
    template <typename S> S* openAt(const QString& location) {
        // From elsewhere, so that the same location makes a fresh screen.
        router->go("/home");
        flush();
        // Forgets earlier requests, so that the wait below is met by the new screen's own load.
        platform.server.clearRequests();
        router->go(location);
        auto* screen = qobject_cast<S*>(router->topScreen());
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. The
        // request is counted on arrival, so the settle after it gives the reply time to reach the
        // page.
        EXPECT_TRUE(waitUntil([&] { return requests("GET", "/api/groups/g1") > 0; }));
        settle(50);
        flush();
        return screen;
    }
    // False for a missing row as well as for an offline member, so a test should first make sure
    // the row is shown.
    bool dotOnline(const QString& uid) const {
        auto* row = find<MemberRow>("member-" + uid);
        return row && row->online();
    }
    // A detail of g1 as the server would send it, with the given extra keys.
    void forceDetail(const Json& extra) {
        Json group = {{"id", "g1"},
                      {"name", "Vecinii"},
                      {"tier", "secondary"},
                      {"memberCount", 3},
                      {"admission", "leader"},
                      {"leader", {{"uid", ana->uid.toStdString()}, {"name", "Ana"}}}};
        Json detail = {{"group", group},
                       {"myRole", "leader"},
                       {"members", Json::array()},
                       {"invites", Json::array()}};
        // Extra keys replace defaults of the same name and add the others: passing invites swaps
        // out the empty array, passing newMembers adds a key. The merge is one level deep, so
        // passing group would replace the whole object.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            detail[it.key()] = it.value();
        platform.server.setReply("GET", "/api/groups/g1", fake::Reply::json(detail));
    }

    std::unique_ptr<CallsService> calls;
    fake::FakeUser* ana = nullptr;
    fake::FakeUser* dan = nullptr;
    fake::FakeUser* elena = nullptr;
};

} // namespace

TEST_F(MembersPagesTest, OnlineDotsFollowTheRealtimeMessage) {
    run(realtime->start());
    openAt<MembersScreen>("/groups/g1/members");
    ASSERT_TRUE(shows("member-" + dan->uid));
    EXPECT_FALSE(dotOnline(dan->uid));
    EXPECT_FALSE(dotOnline(elena->uid));

    const int loads = requests("GET", "/api/groups/g1");
    // A message about another group must not light the dot. There is no change to wait for, so a
    // fixed settle gives a wrong one time to appear.
    platform.groups.pushOnline("g2", {dan->uid});
    settle(100);
    flush();
    EXPECT_FALSE(dotOnline(dan->uid));
    platform.groups.pushOnline("g1", {dan->uid});
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return dotOnline(dan->uid);
    }));
    EXPECT_FALSE(dotOnline(elena->uid));
    // A message carries the full set of those online: sending elena alone must also turn dan's dot
    // off.
    platform.groups.pushOnline("g1", {elena->uid});
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return dotOnline(elena->uid) && !dotOnline(dan->uid);
    }));
    // The dots are redrawn from the service; the message's reload is the screen's own.
    EXPECT_GE(requests("GET", "/api/groups/g1"), loads);
    run(realtime->stop());
}

TEST_F(MembersPagesTest, CallButtonsPostTheCallAndOpenItsLive) {
    // Members stand in the order they were added: Ana at 0, dan at 1, elena at 2.
    platform.groups.group("g1")->members[2].acceptsCalls = false; // elena
    openAt<MembersScreen>("/groups/g1/members");
    EXPECT_EQ(text("members-count"), QStringLiteral("3 membri"));
    EXPECT_TRUE(text("member-name-" + ana->uid).endsWith(QStringLiteral(" (tu) · lider grup")));
    EXPECT_FALSE(shows("call-audio-" + ana->uid)) << "never on the own row";
    EXPECT_FALSE(shows("call-audio-" + elena->uid)) << "does not accept calls";
    EXPECT_EQ(text("member-sectie-" + dan->uid), QStringLiteral("Secția de votare: nealeasă"));

    struct Row {
        const char* name;
        QString key;
        const char* path;
        QString route;
        bool video;
    };
    // The rows depend on their order. The numbers in the routes count the calls placed in this
    // test, so the third row expects live-call-3, and a row added in the middle shifts those after
    // it. Calls to the whole group carry call=group in place of the call's own id.
    const Row rows[] = {
        {"audioToOne", "call-audio-" + dan->uid, "/calls", "/live/live-call-1?call=call-1", false},
        {"videoToOne", "call-video-" + dan->uid, "/calls", "/live/live-call-2?call=call-2", true},
        {"audioToAll", "group-call-audio", "/calls/group", "/live/live-call-3?call=group", false},
        {"videoToAll", "group-call-video", "/calls/group", "/live/live-call-4?call=group", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Back from the live page the screen reloads; its rows are in place when shown.
        ASSERT_TRUE(waitUntil([&] {
            flush();
            return shows(r.key);
        }));
        click(r.key);
        ASSERT_TRUE(waitUntil([&] { return router->location() == r.route; }))
            << router->location().toStdString();
        const Json body = platform.calls.placed.back().body;
        EXPECT_EQ(platform.calls.placed.back().path, QString(r.path));
        EXPECT_EQ(body.value("groupId", std::string()), "g1");
        // The default is the opposite of the expected value, so a body without video fails too.
        EXPECT_EQ(body.value("video", !r.video), r.video);
        if (QString(r.path) == "/calls") {
            EXPECT_EQ(body.value("toUid", std::string()), dan->uid.toStdString());
        }
        router->pop();
        flush();
    }

    // A refused call leaves the screen as it was, with the reason.
    platform.calls.refusal = QStringLiteral("Membrul nu poate fi apelat acum.");
    click("call-audio-" + dan->uid);
    ASSERT_TRUE(waitUntil([&] { return !toast().isEmpty(); }));
    EXPECT_EQ(toast(), QStringLiteral("Membrul nu poate fi apelat acum."));
    EXPECT_EQ(router->location(), QStringLiteral("/groups/g1/members"));
}

// A second press while a call is being placed places nothing; the button
// takes presses again once the request ends, whether it worked or not.
TEST_F(MembersPagesTest, ACallButtonSendsOnceUntilItsRequestEnds) {
    struct Row {
        const char* name;
        QString key;
        const char* path;
        QString refusal; // empty: the call is placed
    };
    const Row rows[] = {
        {"toOnePlaced", "call-audio-" + dan->uid, "/calls", {}},
        {"toOneRefused", "call-video-" + dan->uid, "/calls", "Membrul nu poate fi apelat acum."},
        {"toAllPlaced", "group-call-audio", "/calls/group", {}},
        {"toAllRefused", "group-call-video", "/calls/group", "Apelul nu poate începe acum."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        platform.calls.placed.clear();
        platform.calls.refusal = r.refusal;
        openAt<MembersScreen>("/groups/g1/members");
        ASSERT_TRUE(waitUntil([&] {
            flush();
            return shows(r.key);
        }));
        auto* button = find<QAbstractButton>(r.key);
        // Presses the button directly, because the helper click() settles afterwards and the
        // request could end before the busy state is checked.
        button->click();
        EXPECT_FALSE(button->isEnabled()) << "busy while the call is placed";
        button->click();
        if (r.refusal.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return router->location().startsWith("/live/"); }));
            router->pop();
        }
        // After a placed call the page reloads on return, so the button is looked up again instead
        // of reusing the old pointer. A refused call stays on the page, and the wait then includes
        // its toast.
        ASSERT_TRUE(waitUntil([&] {
            flush();
            auto* again = find<QAbstractButton>(r.key);
            return again && again->isEnabled() && (r.refusal.isEmpty() || !toast().isEmpty());
        }));
        EXPECT_EQ(platform.calls.placed.size(), 1u);
        EXPECT_EQ(platform.calls.placed.back().path, QString(r.path));
        EXPECT_EQ(router->location(), QStringLiteral("/groups/g1/members"));
        // A depth of 1 shows that the second press left no extra page on the stack.
        EXPECT_EQ(router->depth(), 1);
    }
}

TEST_F(MembersPagesTest, ASupergroupRecordOffersCallsOnlyAsItsRules) {
    auto member = [](const QString& uid, const char* name, const char* role) {
        return Json{{"user", {{"uid", uid.toStdString()}, {"name", name}}},
                    {"role", role},
                    {"joinedAt", ""},
                    {"acceptsCalls", true},
                    {"geo", {{"sectie", 12}, {"uat", "Cluj-Napoca"}, {"judetNume", "Cluj"}}}};
    };
    struct Row {
        const char* name;
        QString leaderUid;
        qint64 memberCount;
        bool callAll, callMember, callLeader;
    };
    // The list holds two people. A memberCount of 2 makes it complete, and then elena has no
    // button; with 40 it is partial and she has one. The button for calling all appears where Ana
    // is the group's leader, and dan's button in all three rows because his role in the list is
    // leader.
    const Row rows[] = {
        {"completeListOthersRecord", dan->uid, 2, false, false, true},
        {"partialListOthersRecord", dan->uid, 40, false, true, true},
        {"myRecord", ana->uid, 2, true, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Json group = {{"id", "g1"},
                      {"name", "Cluj"},
                      {"tier", "secondary"},
                      {"memberCount", r.memberCount},
                      {"supergroupId", "s1"},
                      {"leader", {{"uid", r.leaderUid.toStdString()}, {"name", "L"}}}};
        // myRole stays member even in the row where Ana leads, so the call to all must follow the
        // leader's uid. dan keeps the role of leader in the list throughout, which is why his name
        // line is the same in each row.
        Json detail = {{"group", group},
                       {"myRole", "member"},
                       {"members", Json::array({member(dan->uid, "dan", "leader"),
                                                member(elena->uid, "elena", "member")})},
                       {"invites", Json::array()}};
        platform.server.setReply("GET", "/api/groups/g1", fake::Reply::json(detail));
        platform.server.clearRequests();
        openAt<MembersScreen>("/groups/g1/members");
        EXPECT_EQ(shows("group-call-audio"), r.callAll);
        EXPECT_EQ(shows("call-audio-" + elena->uid), r.callMember);
        EXPECT_EQ(shows("call-audio-" + dan->uid), r.callLeader);
        // The heading takes memberCount and not the number of rows: two rows under "40 membri" in
        // the partial case.
        EXPECT_EQ(text("members-count"), QStringLiteral("%1 membri").arg(r.memberCount));
        EXPECT_EQ(text("member-name-" + dan->uid), QStringLiteral("dan · lider supergrup"));
        EXPECT_EQ(text("member-sectie-" + elena->uid),
                  QStringLiteral("Secția 12 · Cluj-Napoca, Cluj"));
    }
}

TEST_F(MembersPagesTest, NewMembersTableNamesTheStageAndOpensWhatItCan) {
    // An argument left out leaves its key out of the invitation instead of sending null or an
    // empty text, which is how a missing code or recipient reaches the page.
    auto invite = [this](const char* id, std::optional<const char*> toName,
                         std::optional<const char*> email, std::optional<const char*> code) {
        Json inv = {{"id", id},
                    {"group", {{"id", "g1"}, {"name", "Vecinii"}}},
                    {"by", {{"uid", ana->uid.toStdString()}, {"name", "Ana"}}},
                    {"status", "pending"},
                    {"createdAt", "2025-01-01T00:00:00Z"}};
        if (toName) inv["to"] = {{"uid", std::string("u-") + id}, {"name", *toName}};
        if (email) inv["toEmail"] = *email;
        if (code) inv["code"] = *code;
        return inv;
    };
    // The entries cover the ways a row can open or not: by a decision, by an invitation matched on
    // name or e-mail, or by neither. The four invitations include two for Dana and one for Mihai,
    // who also has a decision.
    forceDetail(
        {{"newMembers",
          Json::array(
              {{{"name", "Radu"},
                {"status", "proposal"},
                {"decisionId", "d7"},
                {"supports", 2},
                {"since", ""}},
               {{"name", "Ioana"}, {"status", "presenting"}, {"since", ""}},
               {{"name", "Mihai"}, {"status", "voting"}, {"decisionId", "d8"}, {"since", ""}},
               {{"name", "Dana"}, {"status", "invited"}, {"since", ""}},
               {{"name", "x@y.ro"}, {"status", "invited"}, {"since", ""}},
               {{"name", "Nimeni"}, {"status", "other"}, {"since", ""}}})},
         {"invites", Json::array({invite("i1", "Dana", std::nullopt, std::nullopt),
                                  invite("i2", "Dana", std::nullopt, "ABCD1234"),
                                  invite("i3", std::nullopt, "x@y.ro", std::nullopt),
                                  invite("i4", "Mihai", std::nullopt, std::nullopt)})}});
    openAt<NewMembersPage>("/groups/g1/membri-noi");
    // A group admitting by its leader: the leader invites.
    EXPECT_TRUE(shows("new-members-invite"));
    EXPECT_FALSE(shows("new-members-propose"));

    struct Row {
        const char* name;
        const char* key;
        const char* step;
        bool chevron;
    };
    const Row rows[] = {
        {"proposalCountsSupport", "new-member-d7", "Propunere făcută · susținere 2 din 0", true},
        {"presentingWithoutAnything", "new-member-Ioana", "Inițiativă · în prezentare", false},
        {"votingWithDecision", "new-member-d8", "Vot în curs", true},
        {"invitedByName", "new-member-Dana", "Invitație trimisă", true},
        {"invitedByEmail", "new-member-x@y.ro", "Invitație trimisă", true},
        {"unknownStatus", "new-member-Nimeni", "", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(shows(r.key));
        EXPECT_EQ(text(QString(r.key) + "-step"), QString::fromUtf8(r.step));
        EXPECT_EQ(shows(QString(r.key) + "-chevron"), r.chevron);
    }

    // A decision wins over an invitation with the same name.
    tap("new-member-d8");
    // Invitation i4 is for Mihai too, so this row could have opened a sheet instead.
    EXPECT_EQ(router->location(), QStringLiteral("/groups/g1/votes/d8"));
    router->pop();
    flush();
    // No decision, no invitation: nothing happens.
    tap("new-member-Ioana");
    EXPECT_TRUE(sheets().isEmpty());
    EXPECT_EQ(router->location(), QStringLiteral("/groups/g1/membri-noi"));

    // The later of two invitations to Dana opens, with its code.
    tap("new-member-Dana");
    ASSERT_EQ(sheets().size(), 1);
    // i1 and i2 have the same createdAt, so later means later in the array. i2 is the one with a
    // code, ABCD1234, so the code box proves that it was chosen.
    EXPECT_NE(find("new-members-invite-sheet")->findChild<InviteCodeBox*>(), nullptr);
    // The waiting line is searched for by its text among the sheet's labels; it must be absent
    // when there is a code to hand over.
    bool waits = false;
    for (QLabel* l : find("new-members-invite-sheet")->findChildren<QLabel*>())
        waits = waits || l->text() == QStringLiteral("Invitația îl așteaptă în aplicație.");
    EXPECT_FALSE(waits);

    // A refused withdrawal keeps the sheet with the server's reason.
    platform.server.setReply("DELETE", "/api/invites/i2",
                             fake::Reply::error(403, QStringLiteral("Doar liderul retrage.")));
    // Taken before the press, so that a reload after the refusal would show as a higher count.
    const int loads = requests("GET", "/api/groups/g1");
    click("new-members-cancel");
    ASSERT_TRUE(waitUntil([&] { return shows("new-members-cancel-error"); }));
    EXPECT_EQ(text("new-members-cancel-error"), QStringLiteral("Doar liderul retrage."));
    EXPECT_EQ(sheets().size(), 1);
    EXPECT_EQ(requests("GET", "/api/groups/g1"), loads);
    // A withdrawal that goes through closes the sheet and reloads.
    platform.server.setReply("DELETE", "/api/invites/i2", fake::Reply::json(Json::object()));
    click("new-members-cancel");
    ASSERT_TRUE(waitUntil([&] { return sheets().isEmpty(); }));
    // One load more than before the two presses: the refusal adds none and the success adds one.
    ASSERT_TRUE(waitUntil([&] { return requests("GET", "/api/groups/g1") == loads + 1; }));
    EXPECT_EQ(requests("DELETE", "/api/invites/i2"), 2);

    // The e-mail invitation has no code: it waits in the app.
    flush();
    tap("new-member-x@y.ro");
    ASSERT_EQ(sheets().size(), 1);
    waits = false;
    for (QLabel* l : find("new-members-invite-sheet")->findChildren<QLabel*>())
        waits = waits || l->text() == QStringLiteral("Invitația îl așteaptă în aplicație.");
    EXPECT_TRUE(waits);
}

TEST_F(MembersPagesTest, NewMembersButtonFollowsAdmissionAndRole) {
    struct Row {
        const char* name;
        const char* tier;
        const char* admission;
        const char* role;
        bool observer;
        bool propose, invite;
    };
    // In a primary group both leader and member propose, even where admission says leader; an
    // observer gets no button. In the secondary rows admission decides: by leader, the leader
    // invites and a member gets nothing; by vote, a member proposes.
    const Row rows[] = {
        {"primaryLeaderProposes", "primary", "leader", "leader", false, true, false},
        {"primaryMemberProposes", "primary", "leader", "member", false, true, false},
        {"primaryObserverNothing", "primary", "vote", "member", true, false, false},
        {"byLeaderLeaderInvites", "secondary", "leader", "leader", false, false, true},
        {"byLeaderMemberNothing", "secondary", "leader", "member", false, false, false},
        {"byVoteMemberProposes", "secondary", "vote", "member", false, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Json group = {
            {"id", "g1"}, {"name", "Vecinii"}, {"tier", r.tier}, {"admission", r.admission}};
        Json detail = {{"group", group},
                       {"myRole", r.role},
                       {"observer", r.observer},
                       {"members", Json::array()},
                       {"invites", Json::array()}};
        platform.server.setReply("GET", "/api/groups/g1", fake::Reply::json(detail));
        platform.server.clearRequests();
        openAt<NewMembersPage>("/groups/g1/membri-noi");
        EXPECT_EQ(shows("new-members-propose"), r.propose);
        EXPECT_EQ(shows("new-members-invite"), r.invite);
        // The forced detail has no newMembers key at all, which the page must treat as an empty
        // list.
        EXPECT_EQ(text("new-members-none"), QStringLiteral("Niciun membru nou pe drum spre grup."));
    }
    // Uses the page left by the last row, byVoteMemberProposes; a row added after it must also
    // offer the button.
    click("new-members-propose");
    EXPECT_EQ(router->location(),
              QStringLiteral("/groups/g1/votes/new?kind=groupDecision&sub=memberNew"));
}

// The server lists who is on the way in: members proposed while their
// decision runs, and the people invited.
TEST_F(MembersPagesTest, NewMembersComeFromTheServersDetail) {
    // Returns a reference into the fake's own record, so the fields set through it are what the
    // server works from.
    auto memberNew = [this](const char* id, const char* title, const char* status) -> Json& {
        Json& d = platform.groups.addDecision("g1", id, title);
        d["kind"] = "groupDecision";
        d["subkind"] = "memberNew";
        d["status"] = status;
        return d;
    };
    Json& proposed = memberNew("d1", "Membru nou: Radu Pop", "proposal");
    proposed["supports"] = 1;
    proposed["supportsNeeded"] = 2;
    memberNew("d2", "Membru nou: Ioana", "presenting")["details"] = {{"username", "ioana"}};
    memberNew("d3", "Membru nou: Mihai", "open");
    memberNew("d4", "Membru nou: Vechi", "passed");
    // Has a fitting status but is not given the kind and subkind of a new member, so the list must
    // pass over it.
    platform.groups.addDecision("g1", "d5", "Altceva")["status"] = "proposal";
    fake::FakeUser& sorin = platform.accounts.addUser("sorin", "sorin@quorvane.test", "p");
    sorin.displayName = "Sorin";
    platform.groups.addInvite("g1", ana->uid, sorin.uid);

    openAt<NewMembersPage>("/groups/g1/membri-noi");
    struct Row {
        const char* name;
        QString key;
        const char* step;
    };
    // Decisions are keyed by id and the invitation by the display name, Sorin. An open decision is
    // shown as a vote under way, and the proposal shows 1 of the 2 supports it needs.
    const Row rows[] = {
        {"proposal", "new-member-d1", "Propunere făcută · susținere 1 din 2"},
        {"presenting", "new-member-d2", "Inițiativă · în prezentare"},
        {"voting", "new-member-d3", "Vot în curs"},
        {"invited", "new-member-Sorin", "Invitație trimisă"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(shows(r.key));
        EXPECT_EQ(text(r.key + "-step"), QString::fromUtf8(r.step));
    }
    EXPECT_FALSE(shows("new-member-d4")) << "a passed decision is no longer on the way";
    EXPECT_FALSE(shows("new-member-d5")) << "not a new-member decision";
    EXPECT_FALSE(shows("new-members-none"));
    tap("new-member-Sorin");
    ASSERT_EQ(sheets().size(), 1);
    EXPECT_TRUE(shows("new-members-cancel"));
}

namespace {

// Starts from the plain groups fixture, because seedDemo brings its own accounts and groups, and
// Ana here must be the seeded one.
class DemoNewMembersTest : public GroupsScreensFixture {};

} // namespace

// The development server's invitation by e-mail, as its README tells it.
TEST_F(DemoNewMembersTest, TheDemoInvitationShowsWithItsCode) {
    platform.seedDemo();
    fake::FakeUser* ana = platform.accounts.byEmail("ana@quorvane.test");
    ASSERT_NE(ana, nullptr);
    // The seeded account exists already, so a token is issued for it and set directly, and
    // refreshMe then loads the user it belongs to.
    session->api().setToken(platform.accounts.issueToken(ana->id));
    run(session->refreshMe());
    router->go("/groups/g-ana/membri-noi");
    const QString row = QStringLiteral("new-member-vecina@quorvane.test");
    ASSERT_TRUE(waitUntil([&] { return shows(row); }));
    EXPECT_EQ(text(row + "-step"), QStringLiteral("Invitație trimisă"));
    tap(row);
    ASSERT_EQ(sheets().size(), 1);
    EXPECT_EQ(text("invite-code"), QStringLiteral("GRDN-2026"));
}
