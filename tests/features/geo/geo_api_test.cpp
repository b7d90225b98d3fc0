/*
 * Runs GeoApi against the fake platform's sample data and checks both directions: the path each
 * call requests and the values read from the reply. Plain reads go through a table whose calls are
 * reduced to one signature returning JSON, while the tests of the user's own section and location
 * change state and read it back through later calls. The final tests replace server replies to
 * show that wrong shapes and server errors reach the caller as exceptions.
 */
#include "features/geo/geo_api.h"
#include "platform_fixture.h"

#include <QSignalSpy>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class GeoApiTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        user = &signIn();
        platform.geo.seedSample();
    }
    fake::FakeGeo& geo() { return platform.geo; }
    GeoApi api() { return GeoApi(session->api()); }
    QByteArray lastTarget() const { return platform.server.requests().last().target; }

    fake::FakeUser* user = nullptr;
};

// One read: the call, the exact target it must request and one spot of the result to compare. The
// target includes the query string, so parameter order and escaping are checked too.
struct PathRow {
    const char* name;
    std::function<QCoro::Task<Json>(GeoApi)> call; // result as JSON, to check one value
    const char* target;
    const char* probe; // a JSON pointer into the result and its expected dump
    const char* value;
};

template <typename R> Json asJson(const R& r) {
    return r.toJson();
}
// Chosen over the general template for lists because it is the more specialised overload; a vector
// has no toJson() of its own.
template <typename R> Json asJson(const std::vector<R>& list) {
    return write::records(list);
}

// Gives calls with different result types the table's single type by awaiting the task and
// converting its result. The captured f stays in the closure, not in the coroutine frame, so the
// std::function must outlive the task. It does here, because each task is run to its end while the
// rows still exist.
template <typename F> std::function<QCoro::Task<Json>(GeoApi)> call(F f) {
    return [f](GeoApi a) -> QCoro::Task<Json> { co_return asJson(co_await f(a)); };
}

} // namespace

TEST_F(GeoApiTest, EachReadAsksItsPathAndReadsTheReply) {
    // Empty arguments drop their parameter: locCod("400000", "", "54975", "") asks only with cod
    // and siruta, and the full call adds numar and strada after them. Whole coordinates are sent
    // without decimals, so 26 becomes lon=26. For calls that return a list the probe starts with
    // an index: "/1/nr" is the nr of the second section, 102.
    const std::vector<PathRow> rows{
        {"counties", call([](GeoApi a) { return a.judete(); }), "/api/geo/judete", "/judete/0/cod",
         R"("CJ")"},
        {"units", call([](GeoApi a) { return a.uat("CJ"); }), "/api/geo/judete/CJ/uat", "/0/siruta",
         R"("54975")"},
        {"sections", call([](GeoApi a) { return a.sectii("54975"); }), "/api/geo/uat/54975/sectii",
         "/1/nr", "102"},
        {"section detail", call([](GeoApi a) { return a.sectie("CJ", 101); }),
         "/api/geo/judete/CJ/sectii/101", "/segmente/0/numere/1", R"("2-20")"},
        {"map", call([](GeoApi a) { return a.harta(); }), "/api/geo/ulpa/harta", "/judete/CJ/harta",
         R"("https://harta.example/CJ")"},
        {"county map", call([](GeoApi a) { return a.hartaJudet("CJ"); }),
         "/api/geo/ulpa/judete/CJ/harta", "/uat/54975", R"("https://harta.example/CJ/54975")"},
        {"zones", call([](GeoApi a) { return a.zone("CJ"); }), "/api/geo/ulpa/judete/CJ/zone",
         "/0/alegatori", "2400"},
        {"subzones", call([](GeoApi a) { return a.subzone("CJ-1"); }),
         "/api/geo/ulpa/zone/CJ-1/subzone", "/0/zona", R"("CJ-1")"},
        {"subzone sections", call([](GeoApi a) { return a.sectiiSubzona("CJ-1a"); }),
         "/api/geo/ulpa/subzone/CJ-1a/sectii", "/0/nr", "101"},
        {"unit subzones", call([](GeoApi a) { return a.subzoneUat("54975"); }),
         "/api/geo/ulpa/uat/54975/subzone", "/0/id", R"("CJ-1a")"},
        {"unit subzone sections", call([](GeoApi a) { return a.sectiiUat("54975", "CJ-1a"); }),
         "/api/geo/ulpa/uat/54975/subzone/CJ-1a/sectii", "/1/birou", R"("BEC 13")"},
        {"point", call([](GeoApi a) { return a.locPunct(46.7712, 23.6236); }),
         "/api/geo/loc/punct?lat=46.7712&lon=23.6236", "/sectie", "101"},
        {"point outside every section", call([](GeoApi a) { return a.locPunct(44.5, 26); }),
         "/api/geo/loc/punct?lat=44.5&lon=26", "/judet", R"("")"},
        {"postal code without number and street",
         call([](GeoApi a) { return a.locCod("400000", "", "54975", ""); }),
         "/api/geo/loc/cod?cod=400000&siruta=54975", "/loc/codPostal", R"("400000")"},
        {"postal code with number and street",
         call([](GeoApi a) { return a.locCod("400000", "10", "54975", "Str. Republicii"); }),
         "/api/geo/loc/cod?cod=400000&siruta=54975&numar=10&strada=Str.%20Republicii", "/loc/numar",
         R"("10")"},
        {"address without number",
         call([](GeoApi a) { return a.locAdresa("", "54975", "Republicii"); }),
         "/api/geo/loc/adresa?strada=Republicii&siruta=54975", "/loc/sectie", "101"},
        {"address not found", call([](GeoApi a) { return a.locAdresa("7", "54975", "Zorilor"); }),
         "/api/geo/loc/adresa?strada=Zorilor&numar=7&siruta=54975", "/lipsa",
         R"("Adresa nu a fost găsită.")"},
    };
    for (const auto& row : rows) {
        const Json result = run(row.call(api()));
        EXPECT_EQ(lastTarget(), row.target) << row.name;
        EXPECT_EQ(platform.server.requests().last().method, "GET") << row.name;
        // at() throws when the pointer leads nowhere, so a missing key fails the test instead of
        // comparing as null. dump() keeps the quotes around texts, so the text "101" cannot pass
        // for the number 101.
        EXPECT_EQ(result.at(Json::json_pointer(row.probe)).dump(), row.value) << row.name;
    }
}

TEST_F(GeoApiTest, IdsTravelAsOneEncodedSegment) {
    // A crafted id must not reach another endpoint.
    try {
        run(api().uat("CJ/sectii/101"));
        ADD_FAILURE() << "no error";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "Județul nu există.");
    }
    EXPECT_EQ(lastTarget(), "/api/geo/judete/CJ%2Fsectii%2F101/uat");

    // Each id is escaped on its own. A raw "?" in the second one would start the query and cut
    // "/sectii" off the path.
    EXPECT_THROW(run(api().sectiiUat("54975/subzone/x", "a?b")), ApiError);
    EXPECT_EQ(lastTarget(), "/api/geo/ulpa/uat/54975%2Fsubzone%2Fx/subzone/a%3Fb/sectii");
}

TEST_F(GeoApiTest, MyPollingSectionAndItsReset) {
    EXPECT_FALSE(run(api().mine()).place.has_value());
    // Puts the state straight into the fake under the user's uid. Giving 101.0 also shows that a
    // section stored as a floating-point number is read as the whole number 101.
    geo().placeOf.insert(user->uid, {{"judet", "CJ"}, {"sectie", 101.0}, {"uat", "Cluj-Napoca"}});
    const GeoMine mine = run(api().mine());
    ASSERT_TRUE(mine.place);
    EXPECT_EQ(mine.place->sectie, 101);
    EXPECT_EQ(mine.place->uat, "Cluj-Napoca");

    // Called without an argument, setMine() sends an empty object, which clears the stored
    // section: both its reply and the next mine() come without a place.
    EXPECT_FALSE(run(api().setMine()).place.has_value());
    const auto put = platform.server.last("PUT", "/api/geo/me");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->body, "{}");
    EXPECT_FALSE(run(api().mine()).place.has_value());
}

TEST_F(GeoApiTest, ValidatingAndDeletingMyLocation) {
    EXPECT_FALSE(run(api().loc()).loc.has_value());

    GeoLocReq req;
    req.lat = 46.7712;
    req.lon = 23.6236;
    req.metoda = GeoLocMetoda::strada;
    req.strada = "Str. Republicii";
    req.numar = "10";
    req.siruta = "54975";
    req.acord = "v1";
    req.acordText = "Sunt de acord cu folosirea locației.";
    const GeoLocMine saved = run(api().setLoc(req));
    const auto put = platform.server.last("PUT", "/api/geo/loc");
    ASSERT_TRUE(put);
    // cod is never set on the request, so the body has no key for it instead of an empty text.
    EXPECT_EQ(
        put->json().dump(),
        R"({"lat":46.7712,"lon":23.6236,"metoda":"strada","strada":"Str. Republicii","numar":"10",)"
        R"("siruta":"54975","acord":"v1","acordText":"Sunt de acord cu folosirea locației."})");
    ASSERT_TRUE(saved.loc);
    EXPECT_EQ(saved.loc->sectie, 101);
    EXPECT_EQ(saved.metoda, GeoLocMetoda::strada);
    EXPECT_EQ(saved.acordVersiune, "v1");
    // The location read later must equal the PUT reply in full. Saving it also sets the polling
    // section: mine() gives 101 although setMine() is not called in this test.
    EXPECT_EQ(run(api().loc()), saved);
    EXPECT_EQ(run(api().mine()).place->sectie, 101);

    // Deleting the location undoes both effects, so the polling section disappears together with
    // it.
    const GeoLocMine gone = run(api().deleteLoc());
    EXPECT_FALSE(gone.loc.has_value());
    EXPECT_TRUE(platform.server.last("DELETE", "/api/geo/loc").has_value());
    EXPECT_FALSE(run(api().loc()).loc.has_value());
    EXPECT_FALSE(run(api().mine()).place.has_value());
}

TEST_F(GeoApiTest, RepliesOfTheWrongShapeFail) {
    struct Row {
        const char* name;
        const char* path;
        fake::Reply reply;
        std::function<void(GeoApi)> call;
    };
    // In the list row a valid object comes before the 3, so reading only the first element would
    // not be enough to fail. The empty 204 reply must also be catchable as JsonTypeError, not be
    // taken for a record of defaults.
    const std::vector<Row> rows{
        {"object where a list is expected", "/api/geo/judete/CJ/uat", fake::Reply::json({{"a", 1}}),
         [](GeoApi a) { run(a.uat("CJ")); }},
        {"list element not an object", "/api/geo/uat/54975/sectii",
         fake::Reply::json(Json::array({Json::object(), 3})),
         [](GeoApi a) { run(a.sectii("54975")); }},
        {"list where an object is expected", "/api/geo/me", fake::Reply::json(Json::array()),
         [](GeoApi a) { run(a.mine()); }},
        {"empty body where an object is expected", "/api/geo/loc", fake::Reply::empty(204),
         [](GeoApi a) { run(a.loc()); }},
        {"wrong type inside a record", "/api/geo/judete", fake::Reply::json({{"registru", 5}}),
         [](GeoApi a) { run(a.judete()); }},
    };
    for (const auto& row : rows) {
        platform.server.setReply("GET", row.path, row.reply);
        EXPECT_THROW(row.call(api()), JsonTypeError) << row.name;
        platform.server.clearReply("GET", row.path);
    }
}

TEST_F(GeoApiTest, ServerErrorsComeBackUnchanged) {
    // Created before the failing call because a spy counts only the signals emitted after its
    // construction. The 403 with the code "loc_nevalidat" must raise one signal and still reach
    // the caller as an ApiError with the server's message.
    QSignalSpy spy(&Api::locRequired(), &LocRequired::changed);
    platform.server.setReply(
        "GET", "/api/geo/me",
        fake::Reply::error(403, "Validează-ți întâi locația.", "loc_nevalidat"));
    try {
        run(api().mine());
        ADD_FAILURE() << "no error";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "Validează-ți întâi locația.");
    }
    EXPECT_EQ(spy.count(), 1);

    // An empty body offers no message, so the error text is built from the status: 500 gives
    // "Eroare 500".
    platform.server.setReply("GET", "/api/geo/ulpa/harta", fake::Reply::raw(500, ""));
    try {
        run(api().harta());
        ADD_FAILURE() << "no error";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message(), "Eroare 500");
    }

    // Even the list of counties needs a sign-in: once the token is removed, the call ends in an
    // ApiError.
    session->api().setToken(std::nullopt);
    EXPECT_THROW(run(api().judete()), ApiError);
}
