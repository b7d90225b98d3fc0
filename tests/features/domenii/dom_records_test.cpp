/*
 * Checks how the domain records are read from JSON and written back. Each row of the first table
 * goes through fromJson and toJson and is compared as dumped text, so defaults, dropped keys and
 * key order are all tested at once. Reading forgives absent keys and lists that are not lists,
 * while a scalar of the wrong type must throw JsonTypeError, however deep it sits.
 */
#include "features/domenii/dom_records.h"

#include <gtest/gtest.h>

using namespace quorvane;

namespace {

// Every instance has the same plain signature whatever R is, which lets one table hold different
// record types as function pointers.
template <typename R> Json trip(const Json& in) {
    return R::fromJson(in).toJson();
}

struct TripRow {
    const char* name;
    Json (*read)(const Json&);
    const char* in;
    const char* out; // compact dump, key order included
};

} // namespace

TEST(DomRecords, ReadAndWriteBack) {
    // An absent parent or leader is left out of the output, whereas an absent text is written as
    // "". Counts sent as reals lose their fraction: 3.9 is written back as 3.
    const std::vector<TripRow> rows{
        {"code: nothing gives three empty texts", trip<DomCod>, R"({})",
         R"({"cod":"","eticheta":"","nume":""})"},
        {"code: nulls read empty, order restored", trip<DomCod>,
         R"({"nume":"Industria alimentară","cod":null,"eticheta":"10"})",
         R"({"cod":"","eticheta":"10","nume":"Industria alimentară"})"},
        {"node: no parent, count from a real", trip<DomCaen>, R"({"cod":"01","grupuri":2.0})",
         R"({"cod":"01","eticheta":"","nume":"","frunza":false,"grupuri":2})"},
        {"node: parent in its place", trip<DomCaen>,
         R"({"grupuri":3.9,"frunza":true,"nume":"Cultivarea cerealelor","eticheta":"01.11","parinte":"011","cod":"0111"})",
         R"({"cod":"0111","parinte":"011","eticheta":"01.11","nume":"Cultivarea cerealelor","frunza":true,"grupuri":3})"},
        {"group: no leader, member missing, codes not a list", trip<DomGrup>,
         R"({"id":"g1","nume":"Fermierii","membri":12,"coduri":"x"})",
         R"({"id":"g1","nume":"Fermierii","membri":12,"membru":false,"coduri":[]})"},
        {"group: leader and codes", trip<DomGrup>,
         R"({"coduri":[{"cod":"0111"},null],"membru":true,"lider":"Ana","id":"g2"})",
         R"({"id":"g2","nume":"","membri":0,"lider":"Ana","membru":true,"coduri":[{"cod":"0111","eticheta":"","nume":""},)"
         R"({"cod":"","eticheta":"","nume":""}]})"},
        {"level: a non-object child stays as defaults", trip<DomNivel>,
         R"({"copii":[7,{"cod":"01"}]})",
         R"({"drum":[],"copii":[{"cod":"","eticheta":"","nume":"","frunza":false,"grupuri":0},)"
         R"({"cod":"01","eticheta":"","nume":"","frunza":false,"grupuri":0}],"grupuri":[]})"},
        {"level: lists that are not lists read empty", trip<DomNivel>,
         R"({"drum":{},"copii":null,"grupuri":5})", R"({"drum":[],"copii":[],"grupuri":[]})"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.read(Json::parse(row.in)).dump(), row.out) << row.name;
}

TEST(DomRecords, WrongTypesFailTheRead) {
    // Each row wraps its own call because the record types differ. The nested rows show that one
    // bad value in a child or a code fails the whole read, unlike a child that is no object at
    // all.
    const std::vector<std::pair<const char*, std::function<void()>>> rows{
        {"code as number", [] { DomCod::fromJson(Json::parse(R"({"cod":1})")); }},
        {"leaf flag as text", [] { DomCaen::fromJson(Json::parse(R"({"frunza":"da"})")); }},
        {"parent as number", [] { DomCaen::fromJson(Json::parse(R"({"parinte":1})")); }},
        {"members as text", [] { DomGrup::fromJson(Json::parse(R"({"membri":"3"})")); }},
        {"wrong type inside a group's code",
         [] { DomGrup::fromJson(Json::parse(R"({"coduri":[{"nume":false}]})")); }},
        {"wrong type inside a child",
         [] { DomNivel::fromJson(Json::parse(R"({"copii":[{"grupuri":"2"}]})")); }},
    };
    for (const auto& [name, read] : rows)
        EXPECT_THROW(read(), JsonTypeError) << name;
}

TEST(DomRecords, NodeValuesAndTheSaveBody) {
    // A null parent reads the same as a missing one.
    const DomCaen root = DomCaen::fromJson(Json::parse(R"({"cod":"A","parinte":null})"));
    EXPECT_FALSE(root.parinte.has_value());
    EXPECT_EQ(DomGrup::fromJson(Json::object()).lider, std::nullopt);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces. The codes stay in the order given, unsorted.
    EXPECT_EQ((DomeniiReq{{"0113", "0111"}}.toJson().dump()), R"({"coduri":["0113","0111"]})");
    EXPECT_EQ(DomeniiReq{}.toJson().dump(), R"({"coduri":[]})");
}
