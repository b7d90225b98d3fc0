/*
 * Pins down how the calendar records are read from JSON and written back. Missing keys and list
 * elements that are no objects give default values, unknown names give an unknown enum value, and
 * a wrong type in a plain field throws JsonTypeError. Replies are parsed by j, passed to fromJson
 * and compared with defaults or with the JSON they came from; keysOf shows which keys toJson
 * writes and in which order. Optional fields left unset are not written at all.
 */
#include "features/calendar/cal_item.h"
#include "features/calendar/programare.h"

#include <gtest/gtest.h>

using namespace quorvane;

namespace {

Json j(const char* text) {
    return Json::parse(text);
}

// Returns the keys in the order the object yields them. The expected lists are not alphabetical,
// so the tests need a Json type that keeps the order of insertion.
std::vector<std::string> keysOf(const Json& obj) {
    std::vector<std::string> out;
    for (auto it = obj.begin(); it != obj.end(); ++it)
        out.push_back(it.key());
    return out;
}

} // namespace

TEST(CalendarRecords, PeriodRepliesOfEveryShape) {
    struct Row {
        const char* name;
        const char* reply;
        std::size_t count;
    };
    // Anything but a list under items reads as no items. An element that is no object still
    // counts, as a default item, so the list keeps its length and positions.
    const std::vector<Row> rows{
        {"empty object", "{}", 0},
        {"items not a list", R"({"items": 5})", 0},
        {"items null", R"({"items": null})", 0},
        {"an element that is no object", R"({"items": [7]})", 1},
        {"two items", R"({"items": [{"kind": "live"}, {"kind": "vote"}]})", 2},
    };
    for (const auto& row : rows) {
        const Calendar c = Calendar::fromJson(j(row.reply));
        EXPECT_EQ(c.items.size(), row.count) << row.name;
    }
    const CalItem odd = Calendar::fromJson(j(R"({"items": [7]})")).items.at(0);
    // Equality with CalItem{} alone would accept whatever the defaults are; the checks after it
    // fix what they must be.
    EXPECT_EQ(odd, CalItem{});
    EXPECT_EQ(odd.kind, CalKind::unknown);
    EXPECT_FALSE(odd.acum);
    EXPECT_TRUE(odd.ref.isEmpty() && odd.titlu.isEmpty() && odd.start.isEmpty() &&
                odd.end.isEmpty());
}

// Three states must stay apart: a missing key leaves the optional empty, an unknown name sets it
// to unknown, and false is a set value.
TEST(CalendarRecords, OptionalFieldsKeepAbsentApartFromSet) {
    const CalItem bare = CalItem::fromJson(j(R"({"kind": "vote"})"));
    EXPECT_FALSE(bare.status.has_value());
    EXPECT_FALSE(bare.propus.has_value());
    EXPECT_FALSE(bare.raspuns.has_value());

    const CalItem odd = CalItem::fromJson(
        j(R"({"kind": "Vote", "status": "voting", "propus": false, "raspuns": "poate"})"));
    EXPECT_EQ(odd.kind, CalKind::unknown); // names are matched exactly
    EXPECT_EQ(odd.status, DecisionStatus::unknown);
    // An empty optional does not equal false, so this also proves that the value was set.
    EXPECT_EQ(odd.propus, false);
    EXPECT_EQ(odd.raspuns, ProgRaspuns::unknown);
}

TEST(CalendarRecords, ItemsWriteAndReadBackUnchanged) {
    const Json full = j(R"({"kind": "prog", "ref": "p1", "groupId": "g1", "grup": "Vecinii",
        "titlu": "Ședință", "start": "2024-06-03T09:00:00Z", "end": "2024-06-03T10:00:00Z",
        "acum": true, "status": "paragraphs", "propus": false, "liveApp": true, "mine": false,
        "raspuns": "tentativ"})");
    // The input holds all eight plain keys and all five optional ones, so a key lost or renamed on
    // either way breaks the comparison.
    const CalItem item = CalItem::fromJson(full);
    EXPECT_EQ(item.toJson(), full);
    EXPECT_EQ(CalItem::fromJson(item.toJson()), item);

    const CalItem bare = CalItem::fromJson(j(R"({"kind": "event", "titlu": "Târg"})"));
    // The plain fields are written even when empty, here six keys that the input did not have,
    // while status, propus, liveApp, mine and raspuns are left out.
    EXPECT_EQ(keysOf(bare.toJson()), (std::vector<std::string>{"kind", "ref", "groupId", "grup",
                                                               "titlu", "start", "end", "acum"}));
    const Calendar c{{item, bare}};
    EXPECT_EQ(Calendar::fromJson(c.toJson()), c);
}

// One bad field fails the whole calendar instead of dropping or blanking its item. That differs
// from an element such as 7, which has no fields to misread and becomes a default item.
TEST(CalendarRecords, WrongTypesFailTheWholeRead) {
    const std::vector<std::pair<const char*, const char*>> rows{
        {"number as title", R"({"items": [{"titlu": 5}]})"},
        {"text as now flag", R"({"items": [{"acum": "da"}]})"},
        {"number as start", R"({"items": [{"start": 1717405200}]})"},
        {"text as proposed flag", R"({"items": [{"propus": "nu"}]})"},
    };
    for (const auto& [name, reply] : rows)
        EXPECT_THROW(Calendar::fromJson(j(reply)), JsonTypeError) << name;
}

TEST(CalendarRecords, AppointmentDefaultsAndEdgeValues) {
    // An empty object is enough for an appointment: no key is required, and the optional parts
    // stay unset.
    const Programare empty = Programare::fromJson(Json::object());
    EXPECT_EQ(empty.fel, ProgFel::unknown);
    EXPECT_TRUE(empty.organizator.uid.isEmpty() && empty.organizator.name.isEmpty());
    EXPECT_TRUE(empty.invitati.empty());
    EXPECT_EQ(empty.sigur + empty.tentativ + empty.nu + empty.nivel, 0);
    EXPECT_FALSE(empty.mine || empty.liveAcum || empty.anulata);
    EXPECT_FALSE(empty.loc || empty.raspuns || empty.liveId || empty.descriere);

    EXPECT_FALSE(Programare::fromJson(j(R"({"loc": null})")).loc.has_value());
    // Only null or a missing key means no place. A plain string gives a place that is set but has
    // default fields, and its text is not taken over as the description.
    EXPECT_EQ(Programare::fromJson(j(R"({"loc": "Piața Unirii"})")).loc, (ProgLoc{"", 0, 0}));
    // Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2, not -3.
    EXPECT_EQ(Programare::fromJson(j(R"({"nivel": 2.9})")).nivel, 2);
    EXPECT_EQ(Programare::fromJson(j(R"({"nivel": -2.9})")).nivel, -2);
    // Values are not converted between types: the text "2" is no number, and 1 is no boolean.
    EXPECT_THROW(Programare::fromJson(j(R"({"nivel": "2"})")), JsonTypeError);
    EXPECT_THROW(Programare::fromJson(j(R"({"anulata": 1})")), JsonTypeError);
    EXPECT_EQ(Programare::fromJson(j(R"({"fel": "Live"})")).fel, ProgFel::unknown);
    EXPECT_EQ(Programare::fromJson(j(R"({"fel": "eveniment"})")).fel, ProgFel::eveniment);

    // Both odd elements are kept. In the second one the user is a number instead of an object,
    // which reads as a default user and does not throw.
    const Programare odd = Programare::fromJson(j(R"({"invitati": [3, {"user": 4}]})"));
    ASSERT_EQ(odd.invitati.size(), 2u);
    EXPECT_EQ(odd.invitati[1], ProgInvitat{});
}

TEST(CalendarRecords, AppointmentsWriteAndReadBack) {
    const Json full = j(R"({"id": "p1", "groupId": "g1", "grup": "Vecinii", "fel": "eveniment",
        "titlu": "Curățenie", "descriere": "Aducem saci", "inceput": "2024-06-01T07:00:00Z",
        "sfarsit": "2024-06-01T09:00:00Z", "loc": {"descriere": "Parc", "lat": 46.77, "lon": 23.59},
        "locOnline": "meet", "organizator": {"uid": "u1", "name": "Ana"}, "nivel": 2,
        "invitatiText": "Vecinii", "invitati": [{"user": {"uid": "u2", "name": "Bob"}, "raspuns": "nu"},
        {"user": {"uid": "u3", "name": "Dan"}}], "mine": true, "raspuns": "sigur", "sigur": 1,
        "tentativ": 0, "nu": 1, "liveId": "l1", "liveAcum": false,
        "pornesteDe": "2024-06-01T06:45:00Z", "anulata": false})");
    const Programare p = Programare::fromJson(full);
    EXPECT_EQ(p.toJson(), full);
    // An invited person without an answer stays without one and is written with no raspuns key,
    // neither null nor unknown.
    EXPECT_FALSE(p.invitati[1].raspuns.has_value());
    EXPECT_FALSE(p.invitati[1].toJson().contains("raspuns"));

    // The place is given whole numbers, yet lat and lon must be written as floating point, so 46
    // goes out as 46.0.
    const Json place = ProgLoc{"Parc", 46, 23}.toJson();
    EXPECT_EQ(keysOf(place), (std::vector<std::string>{"descriere", "lat", "lon"}));
    EXPECT_TRUE(place["lat"].is_number_float());
}

TEST(CalendarRecords, RequestsAndSmallReplies) {
    ProgramareReq live{.groupId = "g1",
                       .fel = ProgFel::live,
                       .titlu = "Live",
                       .inceput = "2024-06-01T07:00:00.000Z",
                       .sfarsit = "2024-06-01T08:00:00.000Z",
                       .nivel = 1};
    // The description and the place are unset here, so their keys are missing from the request
    // instead of being sent empty.
    EXPECT_EQ(keysOf(live.toJson()),
              (std::vector<std::string>{"groupId", "fel", "titlu", "inceput", "sfarsit", "nivel"}));
    // Once set, the description appears between titlu and inceput: the order of keys is fixed by
    // toJson, not by when a field was filled in.
    live.descriere = "Despre buget";
    EXPECT_EQ(keysOf(live.toJson()),
              (std::vector<std::string>{"groupId", "fel", "titlu", "descriere", "inceput",
                                        "sfarsit", "nivel"}));
    EXPECT_EQ(live.toJson()["fel"], "live");
    EXPECT_EQ(ProgramareReq::fromJson(live.toJson()), live);

    EXPECT_EQ(ProgRaspunsReq{ProgRaspuns::tentativ}.toJson(), j(R"({"raspuns": "tentativ"})"));
    // A reply without the id is no error here; the id comes out as an empty string.
    EXPECT_EQ(ProgLive::fromJson(Json::object()).liveId, "");

    const CalNiveluri levels = CalNiveluri::fromJson(j(
        R"({"niveluri": [{"nivel": 1, "eticheta": "Grupul", "oameni": 12}, 5], "propuneDin": "g0"})"));
    // The 5 becomes a default level in second place, and the missing direct flag reads as false.
    ASSERT_EQ(levels.niveluri.size(), 2u);
    EXPECT_EQ(levels.niveluri[0], (CalNivel{1, "Grupul", 12}));
    EXPECT_EQ(levels.niveluri[1], CalNivel{});
    EXPECT_FALSE(levels.direct);
    EXPECT_EQ(levels.propuneDin, "g0");
    EXPECT_FALSE(levels.gogId.has_value());
    EXPECT_EQ(CalNiveluri::fromJson(levels.toJson()), levels);
    // An unset gogId must not come back as a key after writing.
    EXPECT_FALSE(levels.toJson().contains("gogId"));
}

TEST(CalendarRecords, InvitationNotices) {
    const CalInvite invite = CalInvite::fromJson(j(
        R"({"id": "p1", "grup": "Vecinii", "fel": "live", "from": {"uid": "u1", "name": "Ana"}})"));
    EXPECT_FALSE(invite.anulata);
    EXPECT_EQ(invite.fel, ProgFel::live);
    EXPECT_EQ(invite.from.name, "Ana");
    // Keys missing from the notice, such as titlu and inceput, are still written, as all eight
    // fields here are plain ones.
    EXPECT_EQ(keysOf(invite.toJson()),
              (std::vector<std::string>{"id", "groupId", "grup", "fel", "titlu", "inceput", "from",
                                        "anulata"}));
    EXPECT_TRUE(CalInvite::fromJson(j(R"({"anulata": true})")).anulata);
    EXPECT_EQ(CalInvite::fromJson(invite.toJson()), invite);
}
