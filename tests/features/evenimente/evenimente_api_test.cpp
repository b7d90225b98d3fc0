/*
 * Runs the events API against the fake platform server, from listing and creating through
 * answering, confirming presence and deleting. The tests compare the exact target or body sent and
 * then the record read from the reply. Ana leads both groups made by the fixture, and switching to
 * another user replaces only the session's token, which is how the refusals are reached. Server
 * refusals surface as ApiError and misshapen replies as JsonTypeError.
 */
#include "features/evenimente/evenimente_api.h"
#include "platform_fixture.h"

using namespace quorvane;
using namespace quorvane::test;

namespace {

class EvenimenteApiTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ana = &signIn("ana");
        // The blank in this id shows both encodings: it is sent as + in a query and as %20 in a
        // path.
        platform.groups.addGroup("g 1", "Vecinii", ana->uid);
        platform.groups.addGroup("g2", "Alt grup", ana->uid);
    }
    EvenimenteApi api() { return EvenimenteApi(session->api()); }
    // The target as sent, still encoded; it needs at least one earlier request.
    QByteArray lastTarget() const { return platform.server.requests().last().target; }
    // Signs the session in as another user.
    fake::FakeUser& switchTo(const QString& name) {
        fake::FakeUser& u = platform.accounts.addUser(name, name + "@quorvane.test", "parola123");
        // Only the client's token changes. The fixture's own token is left alone, so a test can
        // sign the first user back in with it.
        session->api().setToken(platform.accounts.issueToken(u.id));
        return u;
    }

    fake::FakeUser* ana = nullptr;
};

EvenimentReq meeting(const char* titlu) {
    return EvenimentReq{.titlu = titlu,
                        .inceput = "2024-06-01T10:00:00Z",
                        .sfarsit = "2024-06-01T12:00:00Z",
                        .locHarta = EvLoc{"Parcul Central", 46.7700, 23.5900}};
}

} // namespace

TEST_F(EvenimenteApiTest, ListingAsksTheFilterAndCountsByStage) {
    platform.evenimente.addEvent(
        "g 1",
        {{"titlu", "Trecut"}, {"stare", "trecut"}, {"loc", {{"judet", "CJ"}, {"sectie", 0}}}});
    // This event has no place, so the filter by county and section must leave it out.
    platform.evenimente.addEvent("g 1", {{"titlu", "Viitor"}, {"stare", "viitor"}});
    platform.evenimente.addEvent(
        "g2",
        {{"titlu", "Altundeva"}, {"stare", "viitor"}, {"loc", {{"judet", "B"}, {"sectie", 4}}}});
    struct Row {
        const char* name;
        EvFiltru filtru;
        const char* target;
        QStringList titles;
    };
    const std::vector<Row> rows{
        {"one group, blank as +",
         {.grup = "g 1"},
         "/api/evenimente?grup=g+1",
         {"Trecut", "Viitor"}},
        {"county and section 0",
         {.judet = "CJ", .sectie = 0},
         "/api/evenimente?judet=CJ&sectie=0",
         {"Trecut"}},
        {"nothing set", {}, "/api/evenimente?", {"Trecut", "Viitor", "Altundeva"}},
    };
    for (const auto& row : rows) {
        const Evenimente got = run(api().lista(row.filtru));
        // With no field set the question mark is still sent, followed by nothing.
        EXPECT_EQ(lastTarget(), row.target) << row.name;
        QStringList titles;
        for (const auto& e : got.lista)
            titles << e.titlu;
        EXPECT_EQ(titles, row.titles) << row.name;
    }
    const Evenimente group = run(api().lista({.grup = "g 1"}));
    // The counts run past, under way, upcoming, proposed: one past and one upcoming event in this
    // group.
    EXPECT_EQ(group.numere, (EvNumere{1, 0, 1, 0}));
    EXPECT_EQ(group.lista[0].grup, "Vecinii");
    EXPECT_TRUE(group.lista[0].membru);
}

TEST_F(EvenimenteApiTest, CreatingAnsweringAndConfirmingPresence) {
    const Eveniment created = run(api().create("g 1", meeting("Curățenie în parc")));
    const auto post = platform.server.last("POST", "/api/groups/g%201/evenimente");
    ASSERT_TRUE(post);
    EXPECT_EQ(
        post->json().dump(),
        R"({"titlu":"Curățenie în parc","inceput":"2024-06-01T10:00:00Z","sfarsit":"2024-06-01T12:00:00Z",)"
        R"("locHarta":{"descriere":"Parcul Central","lat":46.77,"lon":23.59}})");
    EXPECT_EQ(created.groupId, "g 1");
    EXPECT_EQ(created.stare, EvStare::viitor);
    EXPECT_TRUE(created.poateSterge);
    EXPECT_FALSE(created.raspunsulMeu.has_value());
    // Reading the event by its id must give a record equal in every compared field to the one
    // returned on creation.
    EXPECT_EQ(run(api().unul(created.id)), created);

    const Eveniment answered = run(api().raspunde(created.id, EvRaspuns::sigur));
    EXPECT_EQ(platform.server.last("PUT", "/api/evenimente/" + created.id + "/participare")->body,
              R"({"raspuns":"sigur"})");
    EXPECT_EQ(answered.raspunsulMeu, EvRaspuns::sigur);
    EXPECT_EQ(answered.participare->sigur, 1);

    // Presence: refused while closed, then refused far away, then counted.
    const EvPrezentaReq here{46.7701, 23.5901, 8, false};
    EXPECT_THROW(run(api().prezenta(created.id, here)), ApiError);
    // Opens presence by changing the event stored in the fake server; no API call does this here.
    platform.evenimente.event(created.id)->data["prezentaDeschisa"] = true;
    try {
        run(api().prezenta(created.id, EvPrezentaReq{46.80, 23.59, 8, false}));
        ADD_FAILURE() << "no error";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "Nu ești în raza evenimentului.");
    }
    const Eveniment present = run(api().prezenta(created.id, here));
    EXPECT_EQ(platform.server.last("POST", "/api/evenimente/" + created.id + "/prezenta")->body,
              R"({"lat":46.7701,"lon":23.5901,"preciziaM":8.0,"simulata":false})");
    EXPECT_EQ(present.amFost, true);
    // The two refused attempts left no trace: only the accepted one is counted.
    EXPECT_EQ(present.participare->participat, 1);
}

TEST_F(EvenimenteApiTest, DeletingIsTheServersDecisionAndIgnoresTheReply) {
    const Eveniment e = run(api().create("g 1", meeting("De șters")));
    fake::FakeUser& mihai = switchTo("mihai");
    // Mihai joins the first group, so his failed delete is about rights over the event and not
    // about membership. He stays outside g2, which is why creating there is refused.
    platform.groups.addMember("g 1", mihai.uid);
    try {
        run(api().del(e.id));
        ADD_FAILURE() << "no error";
    } catch (const ApiError& err) {
        EXPECT_EQ(err.message(), "Nu poți șterge acest eveniment.");
    }
    try {
        run(api().create("g2", meeting("Străin")));
        ADD_FAILURE() << "no error";
    } catch (const ApiError& err) {
        EXPECT_EQ(err.message(), "Doar membrii grupului pot crea evenimente.");
    }

    // Back to Ana, who created the event and may delete it further down.
    session->api().setToken(token);
    // An empty reply and an array that is no event must both pass, since a delete looks only at
    // success and not at the body.
    for (const fake::Reply& reply :
         {fake::Reply::empty(204), fake::Reply::json(Json::array({1}))}) {
        platform.server.setReply("DELETE", "/api/evenimente/x", reply);
        EXPECT_NO_THROW(run(api().del("x")));
    }
    run(api().del(e.id));
    try {
        // The delete returned nothing to check, so asking for the event again is the proof that it
        // is gone.
        run(api().unul(e.id));
        ADD_FAILURE() << "no error";
    } catch (const ApiError& err) {
        EXPECT_EQ(err.message(), "Evenimentul nu există.");
    }
}

TEST_F(EvenimenteApiTest, IdsAreOneSegmentAndBadRepliesFail) {
    // A slash inside an id is sent as %2F, so the id stays one path segment and cannot select the
    // presence endpoint or climb to a group.
    EXPECT_THROW(run(api().unul("ev1/prezenta")), ApiError);
    EXPECT_EQ(lastTarget(), "/api/evenimente/ev1%2Fprezenta");
    EXPECT_THROW(run(api().raspunde("../groups/g2", EvRaspuns::nu)), ApiError);
    EXPECT_EQ(lastTarget(), "/api/evenimente/..%2Fgroups%2Fg2/participare");

    platform.server.setReply("GET", "/api/evenimente", fake::Reply::json(Json::array()));
    EXPECT_THROW(run(api().lista({})), JsonTypeError);
    platform.server.setReply("GET", "/api/evenimente/e1", fake::Reply::json({{"titlu", 3}}));
    EXPECT_THROW(run(api().unul("e1")), JsonTypeError);
    // An empty reply is an error when an event is expected, although the same 204 is fine for a
    // delete.
    platform.server.setReply("GET", "/api/evenimente/e1", fake::Reply::empty(204));
    EXPECT_THROW(run(api().unul("e1")), JsonTypeError);
}
