/*
 * Pins down how the geo records are read from JSON and written back, without a server. Two tables
 * run each record through the same parse-and-write round trip, one expecting an exact output text
 * and the other a JsonTypeError; the remaining tests look at parsed fields and at request bodies.
 * Together they draw the line between input that is tolerated, such as missing keys, nulls and
 * fractions, and input that fails, such as text in place of a number.
 */
#include "features/geo/geo_records.h"

#include <gtest/gtest.h>

using namespace quorvane;

namespace {

// Reads and writes in one step, so a mismatch can come from either side. Each instantiation has
// the same function pointer type, which lets one table mix different records.
template <typename R> Json trip(const Json& in) {
    return R::fromJson(in).toJson();
}

struct TripRow {
    const char* name;
    Json (*read)(const Json&);
    const char* in;
    const char* out; // compact dump, key order included
};

// Carries no expected output: fromJson() must throw, so the toJson() half of trip() is never
// reached.
struct FailRow {
    const char* name;
    Json (*read)(const Json&);
    const char* in;
};

} // namespace

TEST(GeoRecords, ReadAndWriteBack) {
    // Counts lose their fraction toward zero: 12.7 gives 12, and -2.9 gives -2, not -3.
    // Coordinates stay floating-point, so 46 is written as 46.0. Plain fields are written even
    // when missing, as "" or 0, while optional ones such as birou or harta leave no key. A value
    // that is not an object, standing where a record belongs, reads as a record of defaults: the 3
    // among the counties becomes an empty county. A null place or loc, however, reads as none.
    // Null texts inside lists and maps become "" and keep their position or key.
    const std::vector<TripRow> rows{
        {"place: fraction truncated, seven keys in order", trip<GeoPlace>,
         R"({"adresa":"Str. A 1","sectie":12.7,"judet":"CJ"})",
         R"({"judet":"CJ","judetNume":"","siruta":"","uat":"","sectie":12,"sediu":"","adresa":"Str. A 1"})"},
        {"place: nothing gives defaults and section 0", trip<GeoPlace>, R"({})",
         R"({"judet":"","judetNume":"","siruta":"","uat":"","sectie":0,"sediu":"","adresa":""})"},
        {"place: nulls read as defaults", trip<GeoPlace>, R"({"judet":null,"sectie":null})",
         R"({"judet":"","judetNume":"","siruta":"","uat":"","sectie":0,"sediu":"","adresa":""})"},
        {"place: negative fraction toward zero", trip<GeoPlace>, R"({"sectie":-2.9})",
         R"({"judet":"","judetNume":"","siruta":"","uat":"","sectie":-2,"sediu":"","adresa":""})"},

        {"mine: null place reads none", trip<GeoMine>, R"({"place":null})", R"({})"},
        {"mine: text place reads defaults", trip<GeoMine>, R"({"place":"x"})",
         R"({"place":{"judet":"","judetNume":"","siruta":"","uat":"","sectie":0,"sediu":"","adresa":""}})"},

        {"found point without section has none", trip<GeoLocFound>, R"({"lat":46,"lon":23.5})",
         R"({"lat":46.0,"lon":23.5,"judet":"","judetNume":""})"},
        {"found point in full, in key order", trip<GeoLocFound>,
         R"({"distantaM":12.5,"codPostal":"400000","numar":"10","numere":"1-19#2-20","strada":"Str. R",
             "sediu":"Școala","sectie":101.9,"subzona":"s","zona":"z","localitate":"Cluj","uat":"Cluj-Napoca",
             "siruta":"54975","judetNume":"Cluj","judet":"CJ","text":"aici","lon":23.6,"lat":46.7})",
         R"({"lat":46.7,"lon":23.6,"text":"aici","judet":"CJ","judetNume":"Cluj","siruta":"54975","uat":"Cluj-Napoca",)"
         R"("localitate":"Cluj","zona":"z","subzona":"s","sectie":101,"sediu":"Școala","strada":"Str. R",)"
         R"("numere":"1-19#2-20","numar":"10","codPostal":"400000","distantaM":12.5})"},

        {"location: no method stays absent", trip<GeoLocMine>,
         R"({"validataLa":"2024-05-01T10:00:00Z"})", R"({"validataLa":"2024-05-01T10:00:00Z"})"},
        {"location: unknown method writes back unknown", trip<GeoLocMine>,
         R"({"metoda":"satelit"})", R"({"metoda":"unknown"})"},
        {"location: non-text method is unknown", trip<GeoLocMine>, R"({"metoda":3})",
         R"({"metoda":"unknown"})"},
        {"location: null loc writes nothing", trip<GeoLocMine>, R"({"loc":null})", R"({})"},
        {"location: every key", trip<GeoLocMine>,
         R"({"acordLa":"b","acordVersiune":"v2","validataLa":"a","metoda":"strada","loc":{"lat":1,"lon":2}})",
         R"({"loc":{"lat":1.0,"lon":2.0,"judet":"","judetNume":""},"metoda":"strada","validataLa":"a",)"
         R"("acordVersiune":"v2","acordLa":"b"})"},

        {"search: null street reads empty", trip<GeoLocCauta>,
         R"({"strazi":["A",null],"lipsa":"x"})", R"({"lipsa":"x","strazi":["A",""]})"},
        {"search: nothing written when empty", trip<GeoLocCauta>, R"({})", R"({})"},

        {"counties: missing list and texts", trip<GeoJudete>, R"({})",
         R"({"registru":"","link":"","judete":[]})"},
        {"counties: a non-object county reads defaults", trip<GeoJudete>,
         R"({"judete":[{"cod":"CJ","nume":"Cluj","uat":81,"sectii":700.5},3],"registru":"r"})",
         R"({"registru":"r","link":"","judete":[{"cod":"CJ","nume":"Cluj","uat":81,"sectii":700},)"
         R"({"cod":"","nume":"","uat":0,"sectii":0}]})"},
        {"unit", trip<GeoUat>, R"({"sectii":3,"judet":"CJ","nume":"Dej","siruta":"55268"})",
         R"({"siruta":"55268","nume":"Dej","judet":"CJ","sectii":3})"},

        {"section: optional keys left out, whole numbers kept", trip<GeoSectie>,
         R"({"nr":101.0,"segmente":2.4,"judet":"CJ"})",
         R"({"judet":"CJ","siruta":"","uat":"","nr":101,"sediu":"","adresa":"","segmente":2})"},
        {"section: optional keys in their places", trip<GeoSectie>,
         R"({"harta":"h","descriere":"d","birou":"b","nr":7})",
         R"({"judet":"","siruta":"","uat":"","nr":7,"birou":"b","sediu":"","adresa":"","descriere":"d",)"
         R"("segmente":0,"harta":"h"})"},
        {"section detail", trip<GeoSectieDetail>,
         R"({"segmente":[{"numere":["1",null],"artera":"Str. X"},[]],"judetNume":"Cluj","sectie":"x"})",
         R"({"sectie":{"judet":"","siruta":"","uat":"","nr":0,"sediu":"","adresa":"","segmente":0},)"
         R"("judetNume":"Cluj","segmente":[{"artera":"Str. X","numere":["1",""]},{"numere":[]}]})"},

        {"map: null template reads empty, non-object county reads defaults", trip<GeoHarta>,
         R"({"forme":{"tara":"https://h/{x}","gol":null},"judete":{"CJ":5,"B":{"harta":"hb","uat":{"1":null}}}})",
         R"({"forme":{"tara":"https://h/{x}","gol":""},"judete":{"CJ":{"uat":{}},"B":{"harta":"hb","uat":{"1":""}}}})"},
        {"map: non-objects read as none", trip<GeoHarta>,
         R"({"baza":"b","forme":[1],"judete":"x"})", R"({"baza":"b","forme":{},"judete":{}})"},
        {"county map", trip<GeoHartaJudet>, R"({"uat":{"54975":"u"},"hartaUat":"hu"})",
         R"({"hartaUat":"hu","uat":{"54975":"u"}})"},

        {"zone", trip<GeoZona>, R"({"alegatori":2400.9,"harta":"h","id":"z1"})",
         R"({"id":"z1","nume":"","sectii":0,"alegatori":2400,"harta":"h"})"},
        {"subzone", trip<GeoSubzona>, R"({"descriere":"d","zona":"z1","id":"s1","sectii":2})",
         R"({"id":"s1","zona":"z1","nume":"","descriere":"d","sectii":2,"alegatori":0})"},
    };
    // Texts are compared because comparing JSON values would be too lenient: 46 and 46.0 are equal
    // as numbers, but their dumps differ.
    for (const auto& row : rows)
        EXPECT_EQ(row.read(Json::parse(row.in)).dump(), row.out) << row.name;
}

TEST(GeoRecords, WrongTypesFailTheRead) {
    // Leniency ends at a present, non-null field of the wrong type, however deep it lies. GeoMine
    // accepts the text "x" as a whole place in the table above, yet rejects a place whose uat is
    // true. Nothing is converted on the way: "12" is not read as 12, and true is not read as 1.
    // One bad element, such as the 1 among the streets, fails the whole record.
    const std::vector<FailRow> rows{
        {"place: section as text", trip<GeoPlace>, R"({"sectie":"12"})"},
        {"place: county as number", trip<GeoPlace>, R"({"judet":5})"},
        {"mine: wrong key inside the place", trip<GeoMine>, R"({"place":{"uat":true}})"},
        {"found point: latitude as text", trip<GeoLocFound>, R"({"lat":"46.7"})"},
        {"found point: distance as text", trip<GeoLocFound>, R"({"distantaM":"3"})"},
        {"location: consent version as number", trip<GeoLocMine>, R"({"acordVersiune":2})"},
        {"search: streets hold a number", trip<GeoLocCauta>, R"({"strazi":[1]})"},
        {"counties: a county count as text", trip<GeoJudete>, R"({"judete":[{"uat":"x"}]})"},
        {"section: number as bool", trip<GeoSectie>, R"({"nr":true})"},
        {"map: template as number", trip<GeoHarta>, R"({"forme":{"a":5}})"},
        {"county map: unit address as list", trip<GeoHartaJudet>, R"({"uat":{"1":[]}})"},
        {"zone: voters as text", trip<GeoZona>, R"({"alegatori":"many"})"},
    };
    for (const auto& row : rows)
        EXPECT_THROW(row.read(Json::parse(row.in)), JsonTypeError) << row.name;
}

TEST(GeoRecords, MethodAndSectionValues) {
    // The word "unknown" itself and a word the reader does not recognise, here "GPS", end in the
    // same value, so the two cannot be told apart afterwards. A missing metoda is different: the
    // round trip above writes no key for it.
    EXPECT_EQ(GeoLocMine::fromJson(Json::parse(R"({"metoda":"unknown"})")).metoda,
              GeoLocMetoda::unknown);
    EXPECT_EQ(GeoLocMine::fromJson(Json::parse(R"({"metoda":"GPS"})")).metoda,
              GeoLocMetoda::unknown);
    EXPECT_EQ(GeoLocMine::fromJson(Json::parse(R"({"metoda":"cod"})")).metoda, GeoLocMetoda::cod);
    // A missing section is kept apart in GeoLocFound, as an empty optional, but not in GeoPlace,
    // whose plain number falls back to 0. A 0 there can therefore mean that no section was given.
    EXPECT_FALSE(GeoLocFound::fromJson(Json::object()).sectie.has_value());
    EXPECT_EQ(GeoPlace::fromJson(Json::object()).sectie, 0);
}

TEST(GeoRecords, RequestBodies) {
    // With nothing set, the request is still an object, "{}", and not null.
    EXPECT_EQ(GeoMineReq{}.toJson().dump(), "{}");
    GeoLocReq req;
    req.lat = 46.7712;
    // Assigned as a whole number but expected as 23.0, since the field holds a floating-point
    // value.
    req.lon = 23;
    req.metoda = GeoLocMetoda::cod;
    req.cod = "400000";
    req.numar = "10";
    req.acord = "v2";
    req.acordText = "Sunt de acord.";
    // strada and siruta were left unset and must not appear, not even as empty texts. The keys
    // that remain follow the record's fixed order.
    EXPECT_EQ(
        req.toJson().dump(),
        R"({"lat":46.7712,"lon":23.0,"metoda":"cod","cod":"400000","numar":"10","acord":"v2",)"
        R"("acordText":"Sunt de acord."})");
}
