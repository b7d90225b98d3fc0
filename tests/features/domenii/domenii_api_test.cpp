/*
 * Runs the domain API against the fake platform server and checks both the request that went out
 * and the records that came back. The fixture signs in a user who leads group g1 and seeds the
 * sample codes; the tests then browse levels, replace a group's codes and provoke failures. Server
 * refusals must arrive as ApiError and replies of the wrong shape as JsonTypeError.
 */
#include "features/domenii/domenii_api.h"
#include "features/groups/groups_records.h"
#include "platform_fixture.h"

using namespace quorvane;
using namespace quorvane::test;

namespace {

class DomeniiApiTest : public PlatformFixture {
protected:
    void SetUp() override {
        // The base set-up comes first, since signing in and seeding use what it prepares; the
        // group needs the uid of the user signed in before it.
        PlatformFixture::SetUp();
        leader = &signIn("ana");
        platform.domenii.seedSample();
        platform.groups.addGroup("g1", "Fermierii din Cluj", leader->uid);
    }
    DomeniiApi api() { return DomeniiApi(session->api()); }
    // The target as sent, still percent-encoded. It needs at least one earlier request.
    QByteArray lastTarget() const { return platform.server.requests().last().target; }

    fake::FakeUser* leader = nullptr;
};

QStringList codes(const std::vector<DomCaen>& list) {
    QStringList out;
    for (const auto& c : list)
        out << c.cod;
    return out;
}

} // namespace

TEST_F(DomeniiApiTest, LevelsAskTheirCodeAndQueryEncoded) {
    struct Row {
        const char* name;
        QString cod, q;
        const char* target;
        QStringList drum, copii;
    };
    // A blank is sent as +, so a real + has to go as %2B. The letter ș is two bytes in UTF-8 and
    // becomes %C8%99. Empty values still send both keys.
    const std::vector<Row> rows{
        {"root with empty values", "", "", "/api/domenii?cod=&q=", {}, {"A", "C"}},
        {"a division", "01", "", "/api/domenii?cod=01&q=", {"A", "01"}, {"011"}},
        {"Romanian letters and a blank",
         "011",
         "legumelor și",
         "/api/domenii?cod=011&q=legumelor+%C8%99i",
         {"A", "01", "011"},
         {"0113"}},
        {"narrowed children",
         "011",
         "cereal",
         "/api/domenii?cod=011&q=cereal",
         {"A", "01", "011"},
         {"0111"}},
        {"reserved characters stay inside the value",
         "A&q=x",
         "a+b/c",
         "/api/domenii?cod=A%26q%3Dx&q=a%2Bb%2Fc",
         {},
         {}},
    };
    for (const auto& row : rows) {
        try {
            const DomNivel n = run(api().nivel(row.cod, row.q));
            EXPECT_EQ(codes(n.drum), row.drum) << row.name;
            EXPECT_EQ(codes(n.copii), row.copii) << row.name;
        } catch (const ApiError& e) {
            // Only the crafted code is unknown to the server.
            EXPECT_EQ(e.message(), "Codul CAEN nu există.") << row.name;
        }
        // Placed after the try block so that the refused row has its target checked too.
        EXPECT_EQ(lastTarget(), row.target) << row.name;
    }
}

TEST_F(DomeniiApiTest, SavingCodesReplacesThemInOrder) {
    const GroupView view = run(api().setDomenii("g1", {"0113", "0111"}));
    EXPECT_EQ(platform.server.last("PUT", "/api/groups/g1/domenii")->json().dump(),
              R"({"coduri":["0113","0111"]})");
    EXPECT_EQ(view.group.id, "g1");
    ASSERT_TRUE(view.group.domenii);
    ASSERT_EQ(view.group.domenii->size(), 2u);
    // The order sent is the order kept: 0113 stays ahead of 0111.
    EXPECT_EQ(view.group.domenii->at(0).cod, "0113");
    EXPECT_EQ(view.group.domenii->at(1).eticheta, "01.11");

    // The groups working on a code now list this one.
    const DomNivel level = run(api().nivel("0111"));
    ASSERT_EQ(level.grupuri.size(), 1u);
    EXPECT_EQ(level.grupuri[0].id, "g1");
    EXPECT_TRUE(level.grupuri[0].membru);
    // The path ends with the code that was asked for, so its last node carries that code's own
    // group count.
    EXPECT_EQ(level.drum.back().grupuri, 1);

    // An empty list is sent as [] and clears the codes; the reply then holds a list that is
    // present but empty.
    const GroupView cleared = run(api().setDomenii("g1", {}));
    EXPECT_EQ(platform.server.last("PUT", "/api/groups/g1/domenii")->body, R"({"coduri":[]})");
    ASSERT_TRUE(cleared.group.domenii);
    EXPECT_TRUE(cleared.group.domenii->empty());
}

TEST_F(DomeniiApiTest, FailuresReachTheCaller) {
    // The signed-in user is a member of g2 but not its leader, so the refusal can only be about
    // leadership.
    platform.groups.addGroup("g2", "Alt grup", "someone-else");
    platform.groups.addMember("g2", leader->uid);
    try {
        run(api().setDomenii("g2", {"0111"}));
        ADD_FAILURE() << "no error";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "Doar liderul grupului poate alege domeniile.");
    }

    // The group id is one path segment: it cannot point at another endpoint.
    EXPECT_THROW(run(api().setDomenii("g1/domenii/../g2", {})), ApiError);
    EXPECT_EQ(lastTarget(), "/api/groups/g1%2Fdomenii%2F..%2Fg2/domenii");

    // Neither an array nor an empty 204 reply may pass for a record with default values.
    platform.server.setReply("GET", "/api/domenii", fake::Reply::json(Json::array()));
    EXPECT_THROW(run(api().nivel("")), JsonTypeError);
    platform.server.setReply("PUT", "/api/groups/g1/domenii", fake::Reply::empty(204));
    EXPECT_THROW(run(api().setDomenii("g1", {})), JsonTypeError);
}
