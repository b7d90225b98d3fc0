#include "core/json.h"

#include <gtest/gtest.h>

using namespace quorvane;

namespace {

enum class Colour { red, green, unknown };

struct Inner {
    QString name;
    static Inner fromJson(const Json& o) { return {read::text(o, "name", "implicit")}; }
};

} // namespace

template <> struct quorvane::EnumNames<Colour> {
    static constexpr std::array<std::string_view, 2> names{"red", "green"};
};

TEST(JsonRules, ScalarsReadByRule) {
    const Json o = Json::parse(R"({"t":"x","n":2.9,"m":-2.9,"i":7,"b":true,"nul":null})");
    EXPECT_EQ(read::text(o, "t"), "x");
    EXPECT_EQ(read::text(o, "missing"), "");
    EXPECT_EQ(read::text(o, "nul"), "");
    EXPECT_FALSE(read::textOpt(o, "nul").has_value());
    EXPECT_EQ(read::integer(o, "n"), 2);
    EXPECT_EQ(read::integer(o, "m"), -2);
    EXPECT_EQ(read::integer(o, "i"), 7);
    EXPECT_FALSE(read::integerOpt(o, "missing").has_value());
    EXPECT_TRUE(read::boolean(o, "b"));
    EXPECT_FALSE(read::boolean(o, "nul"));
    EXPECT_FALSE(read::booleanOpt(o, "missing").has_value());
}

TEST(JsonRules, WrongTypeFailsTheRead) {
    const Json o = Json::parse(R"({"n":"3","t":5,"b":"true","lt":["a",1]})");
    EXPECT_THROW(read::integer(o, "n"), JsonTypeError);
    EXPECT_THROW(read::text(o, "t"), JsonTypeError);
    EXPECT_THROW(read::boolean(o, "b"), JsonTypeError);
    EXPECT_THROW(read::texts(o, "lt"), JsonTypeError);
    EXPECT_THROW(read::integer(Json::parse(R"({"n":1e300})"), "n"), JsonTypeError);
    // The failure carries a Romanian text for the screens.
    try {
        read::text(o, "t");
    } catch (const JsonTypeError& e) {
        EXPECT_TRUE(e.text().contains("\"t\""));
    }
}

TEST(JsonRules, ListsAndNestedRecords) {
    const Json o = Json::parse(R"({"lt":["a",null,"b"],"ltBad":{"x":1},
        "o":{"name":"n"},"oBad":[1],"l":[{"name":"a"},5,{}],"lBad":"x","lo":null})");
    EXPECT_EQ(read::texts(o, "lt"), (QStringList{"a", "", "b"}));
    EXPECT_TRUE(read::texts(o, "ltBad").isEmpty());
    EXPECT_EQ(read::record<Inner>(o, "o").name, "n");
    // Any non-object reads as an empty object: the nested record takes its defaults.
    EXPECT_EQ(read::record<Inner>(o, "oBad").name, "implicit");
    EXPECT_FALSE(read::recordOpt<Inner>(o, "missing").has_value());
    EXPECT_EQ(read::recordOpt<Inner>(o, "oBad")->name, "implicit");

    const auto list = read::list<Inner>(o, "l");
    ASSERT_EQ(list.size(), 3u); // a non-object element is a record of defaults, not skipped
    EXPECT_EQ(list[0].name, "a");
    EXPECT_EQ(list[1].name, "implicit");
    EXPECT_TRUE(read::list<Inner>(o, "lBad").empty());
    EXPECT_FALSE(read::listOpt<Inner>(o, "lo").has_value());
    ASSERT_TRUE(read::listOpt<Inner>(o, "lBad").has_value());
    EXPECT_TRUE(read::listOpt<Inner>(o, "lBad")->empty());
}

TEST(JsonRules, EnumerationsByExactWireName) {
    struct Row {
        const char* json;
        Colour expected;
    };
    const std::vector<Row> rows{
        {R"({"c":"red"})", Colour::red},     {R"({"c":"green"})", Colour::green},
        {R"({"c":"Green"})", Colour::unknown}, {R"({"c":"blue"})", Colour::unknown},
        {R"({"c":1})", Colour::unknown},      {R"({})", Colour::unknown},
    };
    for (const auto& row : rows)
        EXPECT_EQ(read::enumeration<Colour>(Json::parse(row.json), "c"), row.expected) << row.json;

    EXPECT_FALSE(read::enumerationOpt<Colour>(Json::parse(R"({"c":null})"), "c").has_value());
    EXPECT_EQ(read::enumerationOpt<Colour>(Json::parse(R"({"c":"blue"})"), "c"), Colour::unknown);
    EXPECT_EQ(wireName(Colour::green), "green");
    EXPECT_EQ(wireName(Colour::unknown), "unknown");
}

TEST(JsonRules, WritingKeepsInsertionOrderAndFractions) {
    Json j = Json::object();
    j["z"] = 1;
    j["a"] = 2.0;
    write::opt(j, "absent", std::optional<QString>{});
    write::opt(j, "m", std::optional<QString>{"x"});
    EXPECT_EQ(j.dump(), R"({"z":1,"a":2.0,"m":"x"})");
}

TEST(JsonRules, ParseIsStrictUtf8) {
    EXPECT_THROW(parseJson(QByteArray("\xff\xfe{}", 4)), JsonFormatError);
    EXPECT_THROW(parseJson("not json"), JsonFormatError);
    EXPECT_EQ(parseJson(R"({"ă":"ș"})")["ă"], "ș");
}
