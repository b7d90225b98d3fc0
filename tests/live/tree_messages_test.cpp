/*
 * Checks how tree messages are read from JSON and how outgoing ones are written. The reading tests
 * hand tables of rows to runTable, which expects either a JsonTypeError or a message that passes
 * the row's checks. The tables pin down how strict reading is: optional texts and flags of the
 * wrong kind count as absent, while a number given as text fails wherever that field is read. The
 * writing test compares the produced JSON with expected text, character by character.
 */
#include "live/tree_messages.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorvane;

namespace {

// One row: a message, whether reading it must fail, and what it must read as.
template <typename M> struct Row {
    const char* name;
    Json message;
    bool fails;
    // Left empty in the rows that must fail, where there is no message to look at.
    std::function<void(const M&)> check;
};

// M must be default-constructible, because the result is declared outside the no-throw check and
// assigned inside it. ASSERT_NO_THROW returns from this function on failure, so the rows after a
// wrongly rejected one do not run, while a failed EXPECT lets the table go on. An ASSERT inside a
// row's check leaves just that check.
template <typename M> void runTable(const std::vector<Row<M>>& rows) {
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.fails) {
            EXPECT_THROW(M::fromJson(row.message), JsonTypeError);
            continue;
        }
        M read;
        ASSERT_NO_THROW(read = M::fromJson(row.message));
        if (row.check) row.check(read);
    }
}

} // namespace

// A missing linkId or parent makes the read fail. Among the optional fields, a text of the wrong
// kind is dropped, promoted counts just when it is the JSON value true, and a depth given as text
// or backups given as a list is an error. A null via or backups reads as if it were not there.
TEST(TreeMessagesRead, Assign) {
    runTable<AssignMsg>({
        {"full",
         Json::parse(
             R"({"type":"assign","linkId":"L1","parent":"p","via":"failover","promoted":true,
                                 "parentName":"Ana","treeId":"t2","depth":2.9,"backups":{"grandparent":"g"}})"),
         false,
         [](const AssignMsg& a) {
             EXPECT_EQ(a.linkId, "L1");
             EXPECT_EQ(a.parent, "p");
             EXPECT_EQ(a.via, "failover");
             EXPECT_TRUE(a.promoted);
             EXPECT_EQ(a.parentName, "Ana");
             EXPECT_EQ(a.treeId, "t2");
             // The real 2.9 loses its fraction instead of rounding to 3. The later row with -1.7
             // shows that the cut goes towards zero, to -1, where flooring would give -2.
             EXPECT_EQ(a.depth, 2);
             EXPECT_EQ(a.backups["grandparent"], "g");
         }},
        {"bare: via join, no depth, empty backups", Json::parse(R"({"linkId":"L","parent":"p"})"),
         false,
         [](const AssignMsg& a) {
             // A missing via gets a default, unlike parentName and treeId, which stay empty and
             // have to be tested before use.
             EXPECT_EQ(a.via, "join");
             EXPECT_FALSE(a.promoted);
             EXPECT_FALSE(a.depth);
             EXPECT_TRUE(a.backups.is_object() && a.backups.empty());
         }},
        {"nulls read as absent",
         Json::parse(R"({"linkId":"L","parent":"p","via":null,"backups":null})"), false,
         [](const AssignMsg& a) { EXPECT_EQ(a.via, "join"); }},
        {"promoted as a text is not a flag",
         Json::parse(R"({"linkId":"L","parent":"p","promoted":"true"})"), false,
         [](const AssignMsg& a) { EXPECT_FALSE(a.promoted); }},
        {"promoted as 1 is not a flag", Json::parse(R"({"linkId":"L","parent":"p","promoted":1})"),
         false, [](const AssignMsg& a) { EXPECT_FALSE(a.promoted); }},
        {"negative real depth truncates",
         Json::parse(R"({"linkId":"L","parent":"p","depth":-1.7})"), false,
         [](const AssignMsg& a) { EXPECT_EQ(a.depth, -1); }},
        {"optional texts of another kind read as absent",
         Json::parse(R"({"linkId":"L","parent":"p","via":1,"parentName":{},"treeId":["t"]})"),
         false,
         [](const AssignMsg& a) {
             EXPECT_EQ(a.via, "join");
             EXPECT_FALSE(a.parentName);
             EXPECT_FALSE(a.treeId);
         }},
        {"no linkId", Json::parse(R"({"parent":"p"})"), true, {}},
        {"linkId a number", Json::parse(R"({"linkId":7,"parent":"p"})"), true, {}},
        {"no parent", Json::parse(R"({"linkId":"L"})"), true, {}},
        {"depth a text", Json::parse(R"({"linkId":"L","parent":"p","depth":"2"})"), true, {}},
        {"backups a list", Json::parse(R"({"linkId":"L","parent":"p","backups":[]})"), true, {}},
    });
}

// Covers the orders to take a child, prepare a standby, switch to it and close a link. As the
// child rows show, an explicit null for a required text is refused just like a missing one.
TEST(TreeMessagesRead, ChildAndStandbyOrders) {
    runTable<AddChildMsg>({
        {"child with name", Json::parse(R"({"linkId":"L","child":"c","childName":"Dan"})"), false,
         [](const AddChildMsg& a) {
             EXPECT_EQ(a.child, "c");
             EXPECT_EQ(a.childName, "Dan");
         }},
        {"child name a number", Json::parse(R"({"linkId":"L","child":"c","childName":3})"), false,
         [](const AddChildMsg& a) { EXPECT_FALSE(a.childName); }},
        {"no child", Json::parse(R"({"linkId":"L"})"), true, {}},
        {"child null", Json::parse(R"({"linkId":"L","child":null})"), true, {}},
    });
    runTable<StandbyAssignMsg>({
        {"standby parent", Json::parse(R"({"linkId":"S","parent":"p","parentName":"Ion"})"), false,
         [](const StandbyAssignMsg& s) { EXPECT_EQ(s.parentName, "Ion"); }},
        {"no parent", Json::parse(R"({"linkId":"S"})"), true, {}},
    });
    runTable<StandbyUseMsg>({
        {"parent side reads nothing else",
         Json::parse(R"({"linkId":"S","role":"parent","parent":5,"depth":"x"})"), false,
         [](const StandbyUseMsg& s) {
             // This row's parent is a number and its depth a text, yet the read succeeds: with
             // role parent neither is looked at.
             EXPECT_TRUE(s.parentSide);
             EXPECT_EQ(s.linkId, "S");
         }},
        {"child side", Json::parse(R"({"role":"child","parent":"p","treeId":"t","depth":3.2})"),
         false,
         [](const StandbyUseMsg& s) {
             EXPECT_FALSE(s.parentSide);
             // On the child side the link id may be missing, and a numeric link id or parent reads
             // as absent, so whoever handles the switch must test both before use.
             EXPECT_FALSE(s.linkId);
             EXPECT_EQ(s.parent, "p");
             EXPECT_EQ(s.depth, 3);
         }},
        {"no role is the child side", Json::parse(R"({"parent":"p"})"), false,
         [](const StandbyUseMsg& s) { EXPECT_FALSE(s.parentSide); }},
        {"child side with a numeric parent and link",
         Json::parse(R"({"linkId":2,"parent":5,"depth":1})"), false,
         [](const StandbyUseMsg& s) {
             EXPECT_FALSE(s.linkId);
             EXPECT_FALSE(s.parent);
             EXPECT_EQ(s.depth, 1);
         }},
    });
    runTable<CloseLinkMsg>({
        {"link", Json::parse(R"({"linkId":"L"})"), false,
         [](const CloseLinkMsg& c) { EXPECT_EQ(c.linkId, "L"); }},
        {"no link", Json::object(), true, {}},
    });
}

// A signal may carry a description, a candidate or both, and its link id may be missing. A
// description needs both its type and its text. The candidate's own fields may be absent, but an
// index given as text fails the whole message.
TEST(TreeMessagesRead, Signal) {
    runTable<SignalMsg>({
        {"offer and candidate together",
         Json::parse(R"({"linkId":"L","sdp":{"type":"offer","sdp":"v=0"},
                         "candidate":{"candidate":"candidate:1 1 udp","sdpMid":"0","sdpMLineIndex":1.0}})"),
         false,
         [](const SignalMsg& s) {
             // ASSERT and not EXPECT, since the next lines dereference the optional, which is
             // undefined when it is empty.
             ASSERT_TRUE(s.sdp);
             EXPECT_EQ(s.sdp->type, "offer");
             EXPECT_EQ(s.sdp->sdp, "v=0");
             ASSERT_TRUE(s.candidate);
             EXPECT_EQ(s.candidate->sdpMid, "0");
             EXPECT_EQ(s.candidate->sdpMLineIndex, 1);
         }},
        {"pranswer is ignored, its candidate kept",
         Json::parse(
             R"({"linkId":"L","sdp":{"type":"pranswer","sdp":"v=0"},"candidate":{"candidate":"c"}})"),
         false,
         [](const SignalMsg& s) {
             // A pranswer description is dropped without failing the message, so the candidate
             // that came with it is not lost.
             EXPECT_FALSE(s.sdp);
             EXPECT_TRUE(s.candidate);
         }},
        {"candidate with nulls",
         Json::parse(R"({"linkId":"L","candidate":{"candidate":null,"sdpMid":null}})"), false,
         [](const SignalMsg& s) {
             ASSERT_TRUE(s.candidate);
             // The candidate object is there while its text is not; the two are separate
             // conditions, and a reader has to test both.
             EXPECT_FALSE(s.candidate->candidate);
             EXPECT_FALSE(s.candidate->sdpMLineIndex);
         }},
        {"link id and candidate texts of another kind read as absent",
         Json::parse(R"({"linkId":4,"candidate":{"candidate":"c","sdpMid":0}})"), false,
         [](const SignalMsg& s) {
             EXPECT_FALSE(s.linkId);
             ASSERT_TRUE(s.candidate);
             EXPECT_EQ(s.candidate->candidate, "c");
             EXPECT_FALSE(s.candidate->sdpMid);
         }},
        {"no link id is allowed", Json::parse(R"({"sdp":{"type":"answer","sdp":"x"}})"), false,
         [](const SignalMsg& s) { EXPECT_FALSE(s.linkId); }},
        {"sdp without its text", Json::parse(R"({"linkId":"L","sdp":{"type":"offer"}})"), true, {}},
        {"sdp without a type", Json::parse(R"({"linkId":"L","sdp":{"sdp":"x"}})"), true, {}},
        {"sdp a text", Json::parse(R"({"linkId":"L","sdp":"v=0"})"), true, {}},
        {"candidate index a text",
         Json::parse(R"({"linkId":"L","candidate":{"sdpMLineIndex":"0"}})"),
         true,
         {}},
    });
}

// No field of a node info message is required, so an empty object reads fine. What is present must
// still have the right shape where numbers and children are concerned: children has to be a list
// of objects.
TEST(TreeMessagesRead, NodeInfoAndStatus) {
    runTable<NodeInfoMsg>({
        {"full", Json::parse(R"({"parent":"p","parentName":"Ana","treeId":"t","depth":1,"trees":2.5,
                                 "backups":{"lateral":"x"},"children":[{"id":"c1"},{"id":"c2"}],
                                 "maxChildren":3,"relayBroken":true})"),
         false,
         [](const NodeInfoMsg& n) {
             EXPECT_EQ(n.parent, "p");
             EXPECT_EQ(n.trees, 2);
             ASSERT_EQ(n.children.size(), 2u);
             EXPECT_EQ(n.children[1]["id"], "c2");
             EXPECT_EQ(n.maxChildren, 3);
             EXPECT_TRUE(n.relayBroken);
         }},
        {"empty: children empty, the rest absent", Json::object(), false,
         [](const NodeInfoMsg& n) {
             EXPECT_TRUE(n.children.empty());
             // A missing backups stays absent here, while an assign message turns it into an empty
             // object.
             EXPECT_FALSE(n.trees || n.backups || n.maxChildren || n.depth);
             EXPECT_FALSE(n.relayBroken);
         }},
        {"texts of another kind read as absent",
         Json::parse(R"({"parent":1,"parentName":false,"treeId":{},"depth":2})"), false,
         [](const NodeInfoMsg& n) {
             EXPECT_FALSE(n.parent || n.parentName || n.treeId);
             EXPECT_EQ(n.depth, 2);
         }},
        {"relayBroken as a text", Json::parse(R"({"relayBroken":"true"})"), false,
         [](const NodeInfoMsg& n) { EXPECT_FALSE(n.relayBroken); }},
        {"children not maps", Json::parse(R"({"children":["c1"]})"), true, {}},
        {"children a map", Json::parse(R"({"children":{}})"), true, {}},
        {"maxChildren a text", Json::parse(R"({"maxChildren":"3"})"), true, {}},
    });
    runTable<StatusMsg>({
        {"reason", Json::parse(R"({"reason":"full"})"), false,
         [](const StatusMsg& s) { EXPECT_EQ(s.reason, "full"); }},
        {"no reason", Json::object(), false, [](const StatusMsg& s) { EXPECT_FALSE(s.reason); }},
        {"reason a number reads as none", Json::parse(R"({"reason":3})"), false,
         [](const StatusMsg& s) { EXPECT_FALSE(s.reason); }},
    });
}

TEST(TreeMessagesWrite, EveryMessageTheEngineSends) {
    Metrics m;
    m.nodeId = "n1";
    // The values ending in .5 all have an even whole part, so rounding halves to even would show
    // up: 12.5 would give 12 and -2.5 would give -2, where 13 and -3 are expected.
    m.rttMs = 12.5;
    // Goes out as 1.0. The double nearest to 1.005 lies just below it, so it does not reach 1.01
    // even when rounded to two decimals.
    m.lossPct = 1.005;
    m.jitterMs = -2.5;
    m.inboundKbps = 999.49;
    m.bytesReceived = 123456;
    m.availableOutKbps = 0.5;
    m.childrenCount = 2;
    m.cpuLimited = true;
    m.candidateType = "relay";
    m.audioKbps = 31.6;
    m.audioLevel = 0.12345;
    m.nativeMix = true;
    m.guestVideo = 1;
    m.latencyMs = 80.4;
    m.jitterBufferMs = 40.5;
    m.directLinks = 1;
    m.relayLinks = 1;
    m.guessedLinks = 0;
    m.relayKbps = 10.5;
    m.relayBytes = 77;

    struct Case {
        const char* name;
        Json sent;
        // Compared with the compact text from dump, so key order and number form count as well as
        // values. The keys are expected in the order given here, not sorted, and a lossPct written
        // as 1 would not match 1.0.
        const char* expected;
    };
    // The leading * takes a candidate message out of its optional, which is filled because these
    // candidates have a text. A missing mid, index or link id goes out as an explicit null, not as
    // a left-out key.
    const std::vector<Case> cases{
        {"description", treemsg::signalDescription("p", "L1", {"answer", "v=0"}),
         R"({"type":"signal","to":"p","linkId":"L1","sdp":{"type":"answer","sdp":"v=0"}})"},
        {"candidate",
         *treemsg::signalCandidate("p", "L1", {QString("candidate:1"), QString("0"), 0}),
         R"({"type":"signal","to":"p","linkId":"L1","candidate":{"candidate":"candidate:1","sdpMid":"0","sdpMLineIndex":0}})"},
        {"candidate without mid or index",
         *treemsg::signalCandidate("p", "L1", {QString("candidate:1"), std::nullopt, std::nullopt}),
         R"({"type":"signal","to":"p","linkId":"L1","candidate":{"candidate":"candidate:1","sdpMid":null,"sdpMLineIndex":null}})"},
        {"link state", treemsg::linkState("L1", "connected", "upstream"),
         R"({"type":"linkState","linkId":"L1","state":"connected","kind":"upstream"})"},
        {"reattach", treemsg::reattach(QString("L1"), "stalled"),
         R"({"type":"reattach","linkId":"L1","reason":"stalled"})"},
        {"manual reattach without a link", treemsg::reattach(std::nullopt, "manual"),
         R"({"type":"reattach","linkId":null,"reason":"manual"})"},
        {"clog", treemsg::clog("sursa pornita"), R"({"type":"clog","line":"sursa pornita"})"},
        {"metrics, rounded halves away from zero", treemsg::metrics(m),
         R"({"type":"metrics","nodeId":"n1","rttMs":13,"lossPct":1.0,"jitterMs":-3,"inboundKbps":999,)"
         R"("bytesReceived":123456,"availableOutKbps":1,"childrenCount":2,"cpuClass":"high","candidateType":"relay",)"
         R"("audioKbps":32,"audioLevel":0.123,"nativeMix":true,"guestVideo":1,"latencyMs":80,"jitterBufferMs":41,)"
         R"("directLinks":1,"relayLinks":1,"guessedLinks":0,"relayKbps":11,"relayBytes":77})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.sent.dump(), c.expected) << c.name;

    // The end of gathering has no text and is never sent.
    EXPECT_FALSE(treemsg::signalCandidate("p", "L1", {std::nullopt, QString("0"), 0}));
    // A failure text is cut to its first 200 characters.
    const QString reason = QString(200, 'a') + QString(50, 'b');
    EXPECT_EQ(qs(treemsg::relayFailed(reason)["reason"].get<std::string>()), QString(200, 'a'));
    EXPECT_EQ(treemsg::metrics(Metrics{})["cpuClass"], "ok");
    // Default metrics carry a dash here, not an empty text or a null.
    EXPECT_EQ(treemsg::metrics(Metrics{})["candidateType"], "-");
}
