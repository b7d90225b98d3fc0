/*
 * Tests GroupsApi against the fake server of the platform fixture in two ways. With forced
 * replies, it checks the exact request that goes out for a call and how the call treats a reply of
 * the wrong shape or none at all. Without them, the fake platform answers from its own groups,
 * decisions and votes, and the tests follow several users through them. Calls are finished one
 * after the other through run(). The token on the session's api decides who is acting, so a test
 * changes user by setting another token.
 */
#include "features/groups/groups_api.h"
#include "platform_fixture.h"

#include <functional>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Starts each test with Ana signed in and a GroupsApi built on her session.
class GroupsApiTest : public PlatformFixture {
protected:
    // The order matters: the base fixture is set up before signIn is used, and GroupsApi comes
    // last because it is built on the session's api.
    void SetUp() override {
        PlatformFixture::SetUp();
        ana = &signIn("ana");
        groups = std::make_unique<GroupsApi>(session->api());
    }
    // Not owned here: this is the address of the user that signIn returned by reference.
    fake::FakeUser* ana = nullptr;
    // Works through the session's own api object, so a setToken there changes whom the next calls
    // made through this pointer act for.
    std::unique_ptr<GroupsApi> groups;
};

// Ids that would reach another endpoint if they went into the path raw.
const QString kGroup = "g/1";
// Sent raw, the ? would end the path after "d" and start a query. The targets below expect %3F for
// it, %2F for the slash and %23 for the hash sign.
const QString kDecision = "d?7";
const QString kInvite = "i#2";

// Pairs one call with the request it must produce. The target is compared as raw bytes, so the
// escapes in it count. A null body and "{}" are different expectations: the first allows no body
// at all, the second demands an empty object.
struct CallRow {
    const char* name;
    std::function<void(GroupsApi&)> call;
    QByteArray method;
    QByteArray target;
    const char* body; // nullptr: the request carries no body at all
    Json reply;       // the shape the call reads
};

// Leaves details unset, and the body expected in the "propose" row still shows it as {}.
ProposalReq topicProposal() {
    ProposalReq p;
    p.kind = ProposalKind::document;
    p.subkind = "topicNew";
    p.title = "Buget";
    return p;
}

// Builds the table of calls. The replies are an empty list or an empty object, whichever the call
// reads; an empty object is enough for a record, since missing keys take defaults. Several calls
// appear more than once to show how their optional arguments change the body: amend, for example,
// has a row with neither argument, one with abrogate and one with a text.
std::vector<CallRow> callRows() {
    const Json obj = Json::object();
    const Json list = Json::array();
    // Wraps a call so that it is run to its end and its result dropped, which lets calls with
    // different return types fit one function type. fn is captured by value because the rows
    // outlive this function.
    auto r = [](auto fn) { return [fn](GroupsApi& a) { run(fn(a)); }; };
    return {
        {"mine", r([](GroupsApi& a) { return a.mine(); }), "GET", "/api/groups", nullptr, list},
        {"invites", r([](GroupsApi& a) { return a.invites(); }), "GET", "/api/invites", nullptr,
         list},
        {"detail", r([](GroupsApi& a) { return a.detail(kGroup); }), "GET", "/api/groups/g%2F1",
         nullptr, obj},
        {"invite by e-mail",
         r([](GroupsApi& a) { return a.invite(kGroup, "x@y.ro", std::nullopt); }), "POST",
         "/api/groups/g%2F1/invites", R"({"email":"x@y.ro"})", obj},
        {"invite by name", r([](GroupsApi& a) { return a.invite(kGroup, std::nullopt, "ion"); }),
         "POST", "/api/groups/g%2F1/invites", R"({"username":"ion"})", obj},
        {"accept", r([](GroupsApi& a) { return a.accept(kInvite); }), "POST",
         "/api/invites/i%232/accept", nullptr, obj},
        {"decline", r([](GroupsApi& a) { return a.decline(kInvite); }), "POST",
         "/api/invites/i%232/decline", nullptr, obj},
        {"cancel invite", r([](GroupsApi& a) { return a.cancelInvite(kInvite); }), "DELETE",
         "/api/invites/i%232", nullptr, obj},
        {"my settings",
         r([](GroupsApi& a) { return a.setMySettings(kGroup, std::nullopt, std::nullopt, false); }),
         "PUT", "/api/groups/g%2F1/me", R"({"notifyChat":false})", obj},
        {"group notify", r([](GroupsApi& a) {
             // The two unset arguments leave their keys out, while the flags are written whether
             // true or false. They differ from each other in this row and the next, so writing one
             // under the other's key would show.
             return a.setGroupNotify(kGroup, true, false, std::nullopt, std::nullopt);
         }),
         "PUT", "/api/groups/g%2F1/notify", R"({"notifyPosts":true,"notifyChat":false})", obj},
        {"group notify, all", r([](GroupsApi& a) {
             // With both optional arguments given, admission and noticeKeepHours follow the flags
             // in that order.
             return a.setGroupNotify(kGroup, false, true, Admission::leader, 48);
         }),
         "PUT", "/api/groups/g%2F1/notify",
         R"({"notifyPosts":false,"notifyChat":true,"admission":"leader","noticeKeepHours":48})",
         obj},
        {"leave", r([](GroupsApi& a) { return a.leave(kGroup, "Mă mut"); }), "POST",
         "/api/groups/g%2F1/leave", R"({"motiv":"Mă mut"})", obj},
        {"topics", r([](GroupsApi& a) { return a.topics(kGroup); }), "GET",
         "/api/groups/g%2F1/topics", nullptr, list},
        {"create topic", r([](GroupsApi& a) { return a.createTopic(kGroup, "Buget"); }), "POST",
         "/api/groups/g%2F1/topics", R"({"name":"Buget"})", obj},
        {"decisions", r([](GroupsApi& a) { return a.decisions(kGroup); }), "GET",
         "/api/groups/g%2F1/decisions", nullptr, list},
        {"vote", r([](GroupsApi& a) { return a.vote(kDecision, 2); }), "POST",
         "/api/decisions/d%3F7/vote", R"({"optionId":2})", obj},
        {"candidate", r([](GroupsApi& a) { return a.candidate(kDecision); }), "POST",
         "/api/decisions/d%3F7/candidate", nullptr, obj},
        {"support", r([](GroupsApi& a) { return a.support(kDecision); }), "POST",
         "/api/decisions/d%3F7/support", nullptr, obj},
        {"presentation live", r([](GroupsApi& a) { return a.presentationLive(kDecision); }), "POST",
         "/api/decisions/d%3F7/presentation-live", nullptr, obj},
        {"proposal types", r([](GroupsApi& a) { return a.proposalTypes(); }), "GET",
         "/api/proposal-types", nullptr, list},
        {"vote levels", r([](GroupsApi& a) { return a.voteLevels(kGroup); }), "GET",
         "/api/groups/g%2F1/vote-levels", nullptr, list},
        {"new proposal id", r([](GroupsApi& a) { return a.newProposalId(kGroup); }), "POST",
         "/api/groups/g%2F1/proposals/id", "{}", obj},
        {"field defs", r([](GroupsApi& a) { return a.fieldDefs(ProposalKind::document, "a/b"); }),
         "GET", "/api/proposal-fields/document/a%2Fb", nullptr, list},
        {"propose", r([](GroupsApi& a) { return a.propose(kGroup, topicProposal()); }), "POST",
         "/api/groups/g%2F1/proposals",
         R"({"kind":"document","subkind":"topicNew","title":"Buget","details":{}})", obj},
        {"decision fields", r([](GroupsApi& a) { return a.decisionFields(kDecision); }), "GET",
         "/api/decisions/d%3F7/fields", nullptr, list},
        {"cycle", r([](GroupsApi& a) { return a.cycle(kDecision); }), "GET",
         "/api/decisions/d%3F7/cycle", nullptr, obj},
        {"validators", r([](GroupsApi& a) {
             // The uids go out in the order given, u2 before u1, and are not sorted.
             return a.setValidators(kDecision, {"u2", "u1"});
         }),
         "PUT", "/api/decisions/d%3F7/validators", R"({"uids":["u2","u1"]})", obj},
        {"validate", r([](GroupsApi& a) { return a.validation(kDecision, true); }), "POST",
         "/api/decisions/d%3F7/validation", R"({"ok":true})", obj},
        {"send back", r([](GroupsApi& a) { return a.validation(kDecision, false, "Incomplet"); }),
         "POST", "/api/decisions/d%3F7/validation", R"({"ok":false,"motiv":"Incomplet"})", obj},
        {"withdraw", r([](GroupsApi& a) { return a.withdraw(kDecision); }), "POST",
         "/api/decisions/d%3F7/withdraw", nullptr, obj},
        {"drafting done", r([](GroupsApi& a) { return a.draftingDone(kDecision); }), "POST",
         "/api/decisions/d%3F7/drafting-done", nullptr, obj},
        {"paragraphs", r([](GroupsApi& a) { return a.paragraphs(kDecision); }), "GET",
         "/api/decisions/d%3F7/paragraphs", nullptr, obj},
        {"paragraph yes", r([](GroupsApi& a) { return a.paragraphVote(kDecision, 3, "yes"); }),
         "POST", "/api/decisions/d%3F7/paragraphs/3/vote", R"({"choice":"yes"})", obj},
        {"paragraph no",
         r([](GroupsApi& a) { return a.paragraphVote(kDecision, 0, "no", "Neclar"); }), "POST",
         "/api/decisions/d%3F7/paragraphs/0/vote", R"({"choice":"no","motiv":"Neclar"})", obj},
        {"rewrite empty", r([](GroupsApi& a) { return a.paragraphRewrite(kDecision, 12, ""); }),
         "POST", "/api/decisions/d%3F7/paragraphs/12/rewrite", R"({"text":""})", obj},
        {"paragraphs done", r([](GroupsApi& a) { return a.paragraphsDone(kDecision); }), "POST",
         "/api/decisions/d%3F7/paragraphs/done", nullptr, obj},
        {"articles", r([](GroupsApi& a) { return a.articles(kDecision); }), "GET",
         "/api/decisions/d%3F7/articles", nullptr, obj},
        {"withdraw amendment", r([](GroupsApi& a) { return a.amend(kDecision, 3); }), "POST",
         "/api/decisions/d%3F7/articles/3/amendment", R"({"abrogate":false})", obj},
        {"abrogate", r([](GroupsApi& a) { return a.amend(kDecision, 3, true); }), "POST",
         "/api/decisions/d%3F7/articles/3/amendment", R"({"abrogate":true})", obj},
        {"amend text", r([](GroupsApi& a) { return a.amend(kDecision, 3, false, "Nou"); }), "POST",
         "/api/decisions/d%3F7/articles/3/amendment", R"({"abrogate":false,"text":"Nou"})", obj},
        {"article final", r([](GroupsApi& a) { return a.articleFinal(kDecision, 1, false, "F"); }),
         "POST", "/api/decisions/d%3F7/articles/1/final", R"({"abrogate":false,"text":"F"})", obj},
        {"article vote", r([](GroupsApi& a) { return a.articleVote(kDecision, 4, "no"); }), "POST",
         "/api/decisions/d%3F7/articles/4/vote", R"({"choice":"no"})", obj},
        {"amendment vote", r([](GroupsApi& a) { return a.amendmentVote(kDecision, 12, "yes"); }),
         "POST", "/api/decisions/d%3F7/amendments/12/vote", R"({"choice":"yes"})", obj},
        {"articles done", r([](GroupsApi& a) { return a.articlesDone(kDecision); }), "POST",
         "/api/decisions/d%3F7/articles/done", nullptr, obj},
        {"messages", r([](GroupsApi& a) { return a.messages(kDecision); }), "GET",
         "/api/decisions/d%3F7/messages", nullptr, obj},
        {"post message", r([](GroupsApi& a) { return a.postMessage(kDecision, "Salut"); }), "POST",
         "/api/decisions/d%3F7/messages", R"({"text":"Salut"})", obj},
    };
}

// The path as the fake keys its forced replies: the raw path without the query.
QString rawPath(const QByteArray& target) {
    // The percent escapes stay in place, so a reply is keyed under g%2F1 and not g/1. No target in
    // the table has a query, so path and target are the same text.
    return QString::fromUtf8(target);
}

} // namespace

// Every row starts with no recorded requests and ends by clearing the forced replies, so it cannot
// pass on what another row left behind.
TEST_F(GroupsApiTest, EachCallSendsItsRequestWithEncodedIds) {
    for (const auto& row : callRows()) {
        platform.server.clearRequests();
        // No group, invite or decision with these ids is set up, so the reply has to be forced
        // before the call, in a shape the call can read.
        platform.server.setReply(row.method, rawPath(row.target), fake::Reply::json(row.reply));
        ASSERT_NO_THROW(row.call(*groups)) << row.name;
        // Stops the test unless exactly one request was sent. With none, first() below would have
        // nothing to return, and a second one would be a call nobody asked for.
        ASSERT_EQ(platform.server.requests().size(), 1) << row.name;
        const fake::Request& req = platform.server.requests().first();
        EXPECT_EQ(req.method, row.method) << row.name;
        EXPECT_EQ(req.target, row.target) << row.name;
        // The token must go along with each of these calls, including those without a body.
        EXPECT_EQ(req.header("authorization"), "Bearer " + token.toUtf8()) << row.name;
        // Asking hasBody is stricter than finding the body empty: it tells a request without a
        // body from one that carries a body of zero length.
        if (row.body)
            EXPECT_EQ(req.body, QByteArray(row.body)) << row.name;
        else
            EXPECT_FALSE(req.hasBody) << row.name << ": " << req.body.toStdString();
        platform.server.clearReplies();
    }
}

// The group id is made on the client and differs from call to call, so it cannot be part of a
// fixed text. The test checks its form, takes it out and compares what remains, key order
// included.
TEST_F(GroupsApiTest, CreateMakesAGroupIdAndSendsOnlyWhatIsGiven) {
    platform.server.setReply("POST", "/api/groups", fake::Reply::json(Json::object()));
    run(groups->create("Vecini", GroupTier::primary, "cartier", std::nullopt, Admission::vote));
    // Held as a copy, since the id is erased from it further down.
    Json body = platform.server.last("POST", "/api/groups")->json();
    const QString id = qs(body["id"].get<std::string>());
    EXPECT_TRUE(id.startsWith("grp_")) << id.toStdString();
    // "grp_" takes 4 characters and 26 follow, 30 in all.
    EXPECT_EQ(id.size(), 4 + 26);
    body.erase("id");
    EXPECT_EQ(body.dump(),
              R"({"name":"Vecini","tier":"primary","kind":"cartier","admission":"vote"})");

    // An empty kind is still sent, while description appears only in this second body because only
    // this call gives one. GroupTier::private_ goes out as "private"; the enumerator needs its
    // underscore because the plain word is a C++ keyword.
    run(groups->create("Firma", GroupTier::private_, "", "Despre noi", Admission::leader));
    body = platform.server.last("POST", "/api/groups")->json();
    // Compares with the id of the first group: two calls must not share one.
    EXPECT_NE(qs(body["id"].get<std::string>()), id);
    body.erase("id");
    EXPECT_EQ(
        body.dump(),
        R"({"name":"Firma","tier":"private","kind":"","description":"Despre noi","admission":"leader"})");
}

// Other keys in the reply are ignored. A reply without an id is no error but gives an empty text,
// so code that uses the result has to be ready for that.
TEST_F(GroupsApiTest, NewProposalIdReadsOnlyTheId) {
    platform.server.setReply("POST", "/api/groups/g1/proposals/id",
                             fake::Reply::json({{"id", "prop_9"}, {"extra", 1}}));
    EXPECT_EQ(run(groups->newProposalId("g1")), "prop_9");
    // A reply set again under the same method and path replaces the earlier one, so this call no
    // longer sees "prop_9".
    platform.server.setReply("POST", "/api/groups/g1/proposals/id",
                             fake::Reply::json(Json::object()));
    EXPECT_EQ(run(groups->newProposalId("g1")), "");
}

// Separates three outcomes. Calls that return a record or a list throw JsonTypeError when the
// reply has another shape. Those that need a record, such as accept and vote, throw
// EmptyReplyError when nothing comes back. decline and leave have no use for the content, so an
// empty reply is fine for them, and decline even takes a bare text.
TEST_F(GroupsApiTest, RepliesOfTheWrongShapeFailTheCall) {
    enum class Expect { ok, typeError, emptyReply };
    struct Row {
        const char* name;
        // Stored rather than run while the table is built, because the reply must be set on the
        // server first.
        std::function<void()> call;
        QString path;
        fake::Reply reply;
        Expect expect;
    };
    // The row with "g2" puts a fitting object before it, so its failure shows that one bad element
    // fails the whole list. That is stricter than for lists inside a record, where an element that
    // is no object reads as defaults. The memberCount row hides the wrong type one level down,
    // under group.
    const std::vector<Row> rows{
        {"record expected, list sent", [&] { run(groups->detail("g1")); }, "/api/groups/g1",
         fake::Reply::json(Json::array()), Expect::typeError},
        {"record expected, text sent", [&] { run(groups->detail("g1")); }, "/api/groups/g1",
         fake::Reply::json("g1"), Expect::typeError},
        {"list expected, object sent", [&] { run(groups->mine()); }, "/api/groups",
         fake::Reply::json(Json::object()), Expect::typeError},
        {"list holding a text", [&] { run(groups->mine()); }, "/api/groups",
         fake::Reply::json(Json::array({Json::object(), "g2"})), Expect::typeError},
        {"wrong type inside a record", [&] { run(groups->mine()); }, "/api/groups",
         fake::Reply::json(Json::array({{{"group", {{"memberCount", "12"}}}}})), Expect::typeError},
        {"empty list", [&] { run(groups->mine()); }, "/api/groups",
         fake::Reply::json(Json::array()), Expect::ok},
        {"accept, empty reply", [&] { run(groups->accept("i1")); }, "/api/invites/i1/accept",
         fake::Reply::empty(), Expect::emptyReply},
        {"decline, empty reply", [&] { run(groups->decline("i1")); }, "/api/invites/i1/decline",
         fake::Reply::empty(), Expect::ok},
        {"decline, any shape", [&] { run(groups->decline("i1")); }, "/api/invites/i1/decline",
         fake::Reply::json("ok"), Expect::ok},
        {"leave, empty reply", [&] { run(groups->leave("g1", "x")); }, "/api/groups/g1/leave",
         fake::Reply::empty(), Expect::ok},
        {"vote, empty reply", [&] { run(groups->vote("d1", 1)); }, "/api/decisions/d1/vote",
         fake::Reply::empty(), Expect::emptyReply},
    };
    for (const auto& row : rows) {
        // The reply is set for both methods so that a row need not say which one its call uses;
        // the other setting goes unused.
        platform.server.setReply("GET", row.path, row.reply);
        platform.server.setReply("POST", row.path, row.reply);
        switch (row.expect) {
        case Expect::ok:
            EXPECT_NO_THROW(row.call()) << row.name;
            break;
        case Expect::typeError:
            EXPECT_THROW(row.call(), JsonTypeError) << row.name;
            break;
        case Expect::emptyReply:
            // Written out by hand because the message of the exception is compared too, which
            // EXPECT_THROW alone does not do.
            try {
                row.call();
                // Reached when the call returns normally; without it, a call that raised nothing
                // would pass unnoticed.
                ADD_FAILURE() << row.name << ": no failure";
            } catch (const EmptyReplyError& e) {
                EXPECT_EQ(e.text(), "Serverul a trimis un răspuns gol.") << row.name;
            }
            break;
        }
        platform.server.clearReplies();
    }
}

// Forces no replies: what one call changes is what the next one reads, so the steps depend on
// their order. Ana creates and invites, Ion accepts, and then two refusals are checked, for a
// plain member and for someone outside the group.
TEST_F(GroupsApiTest, WorksAgainstThePlatform) {
    // Ana makes a group and invites Ion by name; Ion accepts and sees it.
    const GroupView made = run(groups->create("Vecinii", GroupTier::primary, "cartier",
                                              "Strada noastră", Admission::vote));
    EXPECT_EQ(made.myRole, MemberRole::leader);
    EXPECT_EQ(made.group.memberCount, 1);
    fake::FakeUser& ion = platform.accounts.addUser("ion", "ion@quorvane.test", "parola123");
    const InviteView sent = run(groups->invite(made.group.id, std::nullopt, "ion"));
    ASSERT_TRUE(sent.to);
    // uid is the identifier that records show, while issueToken below takes the user's id.
    EXPECT_EQ(sent.to->uid, ion.uid);
    EXPECT_EQ(sent.group.id, made.group.id);
    // No account added here has this address. The invite is expected to carry a code, where the
    // one sent by name points at an account through to.
    const InviteView mailed = run(groups->invite(made.group.id, "nou@x.ro", std::nullopt));
    EXPECT_TRUE(mailed.code.has_value());

    // From here the same groups object acts for Ion, because it works through the api whose token
    // is replaced.
    session->api().setToken(platform.accounts.issueToken(ion.id));
    const auto invited = run(groups->invites());
    // Two invites exist by now, and a count of one shows that the mailed one does not turn up in
    // Ion's list.
    ASSERT_EQ(invited.size(), 1u);
    EXPECT_EQ(invited[0].id, sent.id);
    // The reply to accept is the group as Ion sees it, so the role is his and not Ana's.
    EXPECT_EQ(run(groups->accept(sent.id)).myRole, MemberRole::member);
    const auto mine = run(groups->mine());
    ASSERT_EQ(mine.size(), 1u);
    // The count was 1 after creation, with Ana alone, and accepting made it 2.
    EXPECT_EQ(mine[0].group.memberCount, 2);
    // An accepted invite leaves the list, so it is not offered twice.
    EXPECT_TRUE(run(groups->invites()).empty());

    // Only the leader saves the group's notices; the refusal carries its message.
    try {
        // Still Ion's token, and he is a plain member. The call must throw; reaching the line
        // after it is the failure.
        run(groups->setGroupNotify(made.group.id, true, true, std::nullopt, std::nullopt));
        ADD_FAILURE() << "a member changed the leader's settings";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "Doar liderul grupului poate face asta.");
    }
    // Someone outside the group is refused too.
    fake::FakeUser& stranger = platform.accounts.addUser("x", "x@quorvane.test", "parola123");
    // The stranger has a valid token of their own, so the refusal below is about membership and
    // not about being signed in.
    session->api().setToken(platform.accounts.issueToken(stranger.id));
    try {
        run(groups->detail(made.group.id));
        ADD_FAILURE() << "a stranger read the group";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "Nu ești membru al acestui grup.");
    }
}

// Each member's vote is their own: the other member reads it only in the counts.
TEST_F(GroupsApiTest, TwoMembersVoteOnTwoDecisions) {
    fake::FakeUser& dan = platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
    platform.groups.addGroup("g1", "Consiliul", ana->uid);
    platform.groups.addMember("g1", dan.uid);
    // addDecision gives access to the stored decision, which is edited in place. Only d1 is marked
    // this way, and ballots are checked on d1 alone.
    platform.groups.addDecision("g1", "d1", "Bănci")["openBallot"] = true;
    platform.groups.addDecision("g1", "d2", "Becuri");
    // Both tokens are issued up front, so the test can switch between the two people as often as
    // it needs.
    const QString anaToken = platform.accounts.issueToken(ana->id);
    const QString danToken = platform.accounts.issueToken(dan.id);
    auto as = [&](const QString& token) { session->api().setToken(token); };
    // Fetches the list anew on each use, so it shows what the platform holds for the current token
    // and not an earlier reply. For an unknown id it records a failure and returns an empty view;
    // an ASSERT would not compile here, since it can only leave a function that returns nothing.
    auto read = [&](const char* id) {
        for (DecisionView& d : run(groups->decisions("g1")))
            if (d.id == id) return d;
        ADD_FAILURE() << "no decision " << id;
        return DecisionView{};
    };

    as(anaToken);
    // Option 1 counts as yes, 2 as no and 3 as abstaining, which the counts at the end bear out.
    run(groups->vote("d1", 3)); // abstains
    as(danToken);
    EXPECT_FALSE(read("d1").myVote.has_value()) << "Ana's vote is not Dan's";
    run(groups->vote("d1", 1));
    // The reply to a vote is the decision as the voter now sees it, so Dan's own choice can be
    // checked without another read.
    const DecisionView danOnD2 = run(groups->vote("d2", 2));
    EXPECT_EQ(danOnD2.myVote, 2);
    as(anaToken);
    // Dan has voted on d2 and Ana has not, so his choice must not appear as hers.
    EXPECT_FALSE(read("d2").myVote.has_value());
    // Ana changes her mind: still two voters on d1.
    const DecisionView changed = run(groups->vote("d1", 1));
    EXPECT_EQ(changed.myVote, 1);

    // Holds what each reader should find as their own vote; an empty optional means that person
    // has not voted on that decision.
    struct Seen {
        const char* who;
        const QString* token;
        std::optional<qint64> d1, d2;
    };
    // The counts must be the same for both readers, and only myVote may differ. On d1 Ana moved
    // from 3 to 1 and Dan chose 1, which gives two voters, two yes and no abstention left over. On
    // d2 Dan's 2 is the single vote: one voter, one no.
    for (const Seen& s : {Seen{"Ana", &anaToken, 1, std::nullopt}, Seen{"Dan", &danToken, 1, 2}}) {
        // Adds the reader's name to failure messages, which would otherwise look alike in both
        // passes.
        SCOPED_TRACE(s.who);
        as(*s.token);
        const DecisionView d1 = read("d1");
        const DecisionView d2 = read("d2");
        EXPECT_EQ(d1.myVote, s.d1);
        EXPECT_EQ(d2.myVote, s.d2);
        EXPECT_EQ(d1.voted, 2);
        EXPECT_EQ(d1.yes, 2);
        EXPECT_EQ(d1.abstain, 0);
        ASSERT_TRUE(d1.ballots.has_value());
        // One ballot per voter: Ana's second vote replaced her first instead of adding a third
        // entry.
        EXPECT_EQ(d1.ballots->size(), 2u);
        EXPECT_EQ(d2.voted, 1);
        EXPECT_EQ(d2.no, 1);
        EXPECT_EQ(d2.yes, 0);
    }
}

// Relies on what the fake gives a new decision: two paragraphs and at least one article. Each
// reply holds the view as it stands after the change, so results are checked without a separate
// read.
TEST_F(GroupsApiTest, DraftingRoundsAgainstThePlatform) {
    platform.groups.addGroup("g1", "Consiliul", ana->uid);
    platform.groups.addDecision("g1", "d1", "Regulament");
    // Indexes count from 0, so this vote falls on the second paragraph and its reason is looked up
    // in items[1].
    const ParagraphsView voted = run(groups->paragraphVote("d1", 1, "no", "Prea lung"));
    ASSERT_EQ(voted.items.size(), 2u);
    EXPECT_EQ(voted.items[1].no, 1);
    ASSERT_TRUE(voted.items[1].reasons);
    EXPECT_EQ(*voted.items[1].reasons, QStringList{"Prea lung"});

    ArticlesView articles = run(groups->amend("d1", 0, false, "Text nou"));
    ASSERT_EQ(articles.items[0].amendments.size(), 1u);
    // Ana reads the reply to her own amendment, so it is marked as hers.
    EXPECT_TRUE(articles.items[0].amendments[0].mine);
    // With neither a text nor abrogate, the body is just {"abrogate":false}, and the platform
    // takes that as withdrawing the amendment.
    articles = run(groups->amend("d1", 0)); // withdraws it
    EXPECT_TRUE(articles.items[0].amendments.empty());

    const DecisionMessages said = run(groups->postMessage("d1", "Bună ziua"));
    ASSERT_EQ(said.items.size(), 1u);
    // The request carries nothing but the text, so the author has to come from the token.
    EXPECT_EQ(said.items[0].user.uid, ana->uid);

    try {
        // With two paragraphs the valid indexes are 0 and 1. The platform's refusal of 7 arrives
        // as an ApiError that carries its message.
        run(groups->paragraphVote("d1", 7, "yes"));
        ADD_FAILURE() << "a paragraph that does not exist";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "Paragraful nu există.");
    }
}
