/*
 * Checks the event records: reading them from JSON, writing them back, turning a filter into query
 * text and building request bodies. Round trips are compared as dumped text, so key order,
 * defaults and omitted keys all count. Unknown words for a stage or an answer are tolerated and
 * become "unknown", while plain fields of the wrong type must throw JsonTypeError.
 */
#include "features/evenimente/ev_records.h"

#include <gtest/gtest.h>

using namespace quorvane;

namespace {

// Gives each record type the same signature, so that one table can hold them all as function
// pointers.
template <typename R> Json trip(const Json& in) {
    return R::fromJson(in).toJson();
}

struct TripRow {
    const char* name;
    Json (*read)(const Json&);
    const char* in;
    // A std::string and not a pointer, because one row is put together at run time around
    // kEmptyEvent.
    std::string out; // compact dump, key order included
};

// What an event without any key is written as: the required keys with their defaults, and no
// optional key at all. A required field added to the event changes this text and the rows that
// spell it out.
constexpr const char* kEmptyEvent =
    R"({"id":"","groupId":"","grup":"","titlu":"","inceput":"","sfarsit":"","stare":"unknown",)"
    R"("membru":false,"poateSterge":false})";

} // namespace

TEST(EvRecords, ReadAndWriteBack) {
    // Integer fields drop the fraction, so a radius of 150.9 becomes 150 and a count of 2.7
    // becomes 2. Coordinates go the other way: 46 is stored as a real and written 46.0. A nested
    // value that is not an object still counts as present and is filled with defaults.
    const std::vector<TripRow> rows{
        {"event: no keys, no optional part", trip<Eveniment>, R"({})", kEmptyEvent},
        {"event: stage in capitals is unknown", trip<Eveniment>, R"({"stare":"INCURS"})",
         kEmptyEvent},
        {"event: stage as number is unknown", trip<Eveniment>, R"({"stare":2})", kEmptyEvent},
        {"event: every key, written in order", trip<Eveniment>,
         R"({"liveApp":true,"locOnline":"https://meet.example/x","prezentaDeschisa":false,"prezentaRazaM":150.9,)"
         R"("amFost":false,"raspunsulMeu":"tentativ","participare":{"sigur":2.7},"locHarta":{"lat":46,"lon":23.5},)"
         R"("propusDe":"Ana","poateSterge":true,"membru":true,"cod":{"cod":"0111"},"loc":{"judet":"CJ","sectie":101},)"
         R"("stare":"inCurs","sfarsit":"2024-06-01T12:00:00Z","inceput":"2024-06-01T10:00:00Z","descriere":"d",)"
         R"("titlu":"Curățenie","grup":"Vecinii","groupId":"g1","id":"ev1"})",
         R"({"id":"ev1","groupId":"g1","grup":"Vecinii","titlu":"Curățenie","descriere":"d",)"
         R"("inceput":"2024-06-01T10:00:00Z","sfarsit":"2024-06-01T12:00:00Z","stare":"inCurs",)"
         R"("loc":{"judet":"CJ","judetNume":"","siruta":"","uat":"","sectie":101,"sediu":"","adresa":""},)"
         R"("cod":{"cod":"0111","eticheta":"","nume":""},"membru":true,"poateSterge":true,"propusDe":"Ana",)"
         R"("locHarta":{"descriere":"","lat":46.0,"lon":23.5},)"
         R"("participare":{"sigur":2,"tentativ":0,"nu":0,"minim":0,"maxim":0,"participat":0},)"
         R"("raspunsulMeu":"tentativ","amFost":false,"prezentaRazaM":150,"prezentaDeschisa":false,)"
         R"("locOnline":"https://meet.example/x","liveApp":true})"},
        {"event: a number as my answer is unknown", trip<Eveniment>, R"({"raspunsulMeu":5})",
         R"({"id":"","groupId":"","grup":"","titlu":"","inceput":"","sfarsit":"","stare":"unknown",)"
         R"("membru":false,"poateSterge":false,"raspunsulMeu":"unknown"})"},
        {"event: nested non-objects read as defaults", trip<Eveniment>,
         R"({"loc":[1],"participare":"x","cod":3})",
         R"({"id":"","groupId":"","grup":"","titlu":"","inceput":"","sfarsit":"","stare":"unknown",)"
         R"("loc":{"judet":"","judetNume":"","siruta":"","uat":"","sectie":0,"sediu":"","adresa":""},)"
         R"("cod":{"cod":"","eticheta":"","nume":""},"membru":false,"poateSterge":false,)"
         R"("participare":{"sigur":0,"tentativ":0,"nu":0,"minim":0,"maxim":0,"participat":0}})"},

        {"list: an object as list reads empty, counts default", trip<Evenimente>, R"({"lista":{}})",
         R"({"numere":{"trecute":0,"inCurs":0,"viitoare":0,"propuse":0},"lista":[]})"},
        {"list: a non-object event reads as defaults", trip<Evenimente>,
         R"({"numere":{"viitoare":1.5,"propuse":2},"lista":[null]})",
         std::string(R"({"numere":{"trecute":0,"inCurs":0,"viitoare":1,"propuse":2},"lista":[)")
             .append(kEmptyEvent)
             .append("]}")},
        {"map place: integers read as reals", trip<EvLoc>, R"({"lon":26,"lat":44})",
         R"({"descriere":"","lat":44.0,"lon":26.0})"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.read(Json::parse(row.in)).dump(), row.out) << row.name;
}

TEST(EvRecords, WrongTypesFailTheRead) {
    // Each text is read as a whole event, so the rows with a nested record also show that its
    // error is not swallowed on the way up.
    const std::vector<std::pair<const char*, const char*>> rows{
        {"title as number", R"({"titlu":5})"},
        {"member flag as text", R"({"membru":"da"})"},
        {"radius as text", R"({"prezentaRazaM":"150"})"},
        {"map place latitude as text", R"({"locHarta":{"lat":"x"}})"},
        {"map place description as number", R"({"locHarta":{"descriere":1}})"},
        {"count as text", R"({"participare":{"nu":"2"}})"},
        {"wrong type inside the place", R"({"loc":{"sectie":"101"}})"},
        {"online place as bool", R"({"locOnline":true})"},
    };
    for (const auto& [name, in] : rows)
        EXPECT_THROW(Eveniment::fromJson(Json::parse(in)), JsonTypeError) << name;
    // The stage counts belong to the list and not to an event, hence the separate read.
    EXPECT_THROW(Evenimente::fromJson(Json::parse(R"({"numere":{"inCurs":"1"}})")), JsonTypeError);
}

TEST(EvRecords, AnswersAndOptionalValues) {
    // No answer and an unrecognised answer differ: a missing key leaves the optional empty, while
    // "Sigur" with a capital sets it to unknown, as the match is case-sensitive.
    EXPECT_FALSE(Eveniment::fromJson(Json::object()).raspunsulMeu.has_value());
    EXPECT_EQ(Eveniment::fromJson(Json::parse(R"({"raspunsulMeu":"Sigur"})")).raspunsulMeu,
              EvRaspuns::unknown);
    EXPECT_EQ(Eveniment::fromJson(Json::parse(R"({"stare":"propus"})")).stare, EvStare::propus);
    // A null place is absent, unlike a place of the wrong type, which reads as one with default
    // values.
    EXPECT_FALSE(Eveniment::fromJson(Json::parse(R"({"loc":null})")).loc.has_value());
}

TEST(EvRecords, FilterQueryText) {
    struct Row {
        const char* name;
        EvFiltru filtru;
        const char* query;
    };
    // The fields are assigned in the reverse of the order expected in the query, so that order
    // must come from queryText.
    EvFiltru all;
    all.grup = "g";
    all.cod = "0111";
    all.sectie = 12;
    all.subzona = "s 1";
    all.zona = "z/1";
    all.siruta = "54975";
    all.judet = "CJ";
    // What counts is whether a field is set, not whether it looks empty: section 0 and an empty
    // code are both sent. Text is encoded byte by byte from UTF-8, so ă becomes %C4%83, and the
    // separators & and = become %26 and %3D inside a value.
    const std::vector<Row> rows{
        {"nothing set", {}, ""},
        {"group with a blank", {.grup = "g 1"}, "grup=g+1"},
        {"county and section 0", {.judet = "CJ", .sectie = 0}, "judet=CJ&sectie=0"},
        {"every field, in order", all,
         "judet=CJ&siruta=54975&zona=z%2F1&subzona=s+1&sectie=12&cod=0111&grup=g"},
        {"an empty text is still set", {.cod = ""}, "cod="},
        {"Romanian letters and separators",
         {.zona = "Mărăști&x=1"},
         "zona=M%C4%83r%C4%83%C8%99ti%26x%3D1"},
        {"unreserved characters kept", {.grup = "a-b.c_d~e"}, "grup=a-b.c_d~e"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.filtru.queryText(), row.query) << row.name;
}

TEST(EvRecords, RequestBodies) {
    // Only the required texts are set here; the optional ones must leave no key behind, not even a
    // null. The outer parentheses protect the commas in the braces from the macro.
    EXPECT_EQ((EvenimentReq{.titlu = "T", .inceput = "a", .sfarsit = "b"}.toJson().dump()),
              R"({"titlu":"T","inceput":"a","sfarsit":"b"})");
    const EvenimentReq full{.titlu = "T",
                            .descriere = "D",
                            .inceput = "a",
                            .sfarsit = "b",
                            .cod = "0111",
                            .locHarta = EvLoc{"Parcul Central", 46.77, 23.59}};
    EXPECT_EQ(full.toJson().dump(),
              R"({"titlu":"T","descriere":"D","inceput":"a","sfarsit":"b","cod":"0111",)"
              R"("locHarta":{"descriere":"Parcul Central","lat":46.77,"lon":23.59}})");
    // The longitude is given as the integer 23 but held as a real, so it is written 23.0.
    EXPECT_EQ((EvPrezentaReq{46.77, 23, 12.5, true}.toJson().dump()),
              R"({"lat":46.77,"lon":23.0,"preciziaM":12.5,"simulata":true})");
    EXPECT_EQ(EvRaspunsReq{EvRaspuns::nu}.toJson().dump(), R"({"raspuns":"nu"})");
}
