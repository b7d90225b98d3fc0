/*
 * Fixes the contract of the JSON layer: reading fields by type, refusing bad input, writing bytes
 * and keeping objects in order. For plain reads an absent or null scalar gives a default and a
 * wrong type throws JsonTypeError, while lists, records and enumerations are more lenient.
 * parseJson reports bad bodies as JsonFormatError; several tests use the library's Json::parse
 * merely to build their input. The writing tests take the library's own dump as the reference, and
 * the object tests cover insertion, lookup, erasing and the spread of keys over the index.
 */
#include "core/json.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

using namespace quorvane;

namespace {

// The value for unrecognised input comes last, after the named ones, so that it needs no entry in
// the table of names.
enum class Colour { red, green, unknown };

// The default "implicit" differs from the empty text that read::text gives by itself, so a record
// built from defaults can be told from one that was never filled.
struct Inner {
    QString name;
    static Inner fromJson(const Json& o) { return {read::text(o, "name", "implicit")}; }
};

} // namespace

// The names stand in the order of the enumerators: red is 0 and green is 1. The specialization has
// to come before the first use of the enumeration in the reading functions, or the program is
// ill-formed.
template <> struct quorvane::EnumNames<Colour> {
    static constexpr std::array<std::string_view, 2> names{"red", "green"};
};

// Null counts as missing: plain reads give the default and the Opt forms an empty optional.
// Fractions are cut toward zero, so -2.9 reads as -2, where rounding down would give -3.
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

// Nothing is converted between types: "3" is not an integer and "true" is not a boolean. One
// number among the texts fails the whole list.
TEST(JsonRules, WrongTypeFailsTheRead) {
    const Json o = Json::parse(R"({"n":"3","t":5,"b":"true","lt":["a",1]})");
    EXPECT_THROW(read::integer(o, "n"), JsonTypeError);
    EXPECT_THROW(read::text(o, "t"), JsonTypeError);
    EXPECT_THROW(read::boolean(o, "b"), JsonTypeError);
    EXPECT_THROW(read::texts(o, "lt"), JsonTypeError);
    // A real number is accepted only if its whole part fits 64 signed bits, which 1e300 does not.
    EXPECT_THROW(read::integer(Json::parse(R"({"n":1e300})"), "n"), JsonTypeError);
    // The failure carries a Romanian text for the screens.
    try {
        // That this read throws is checked above; here only the message matters, which has to name
        // the key in quotes.
        read::text(o, "t");
    } catch (const JsonTypeError& e) {
        EXPECT_TRUE(e.text().contains("\"t\""));
    }
}

// Containers are more forgiving than scalars: a value of the wrong kind reads as an empty list or
// a record of defaults instead of throwing. A null inside a list of texts becomes an empty text
// and keeps its place.
TEST(JsonRules, ListsAndNestedRecords) {
    const Json o = Json::parse(R"({"lt":["a",null,"b"],"ltBad":{"x":1},
        "o":{"name":"n"},"oBad":[1],"l":[{"name":"a"},5,{}],"lBad":"x","lo":null})");
    EXPECT_EQ(read::texts(o, "lt"), (QStringList{"a", "", "b"}));
    EXPECT_TRUE(read::texts(o, "ltBad").isEmpty());
    EXPECT_EQ(read::record<Inner>(o, "o").name, "n");
    // Any non-object reads as an empty object: the nested record takes its defaults.
    EXPECT_EQ(read::record<Inner>(o, "oBad").name, "implicit");
    // The Opt form is empty for a missing key, but a value of the wrong kind still counts as
    // present and gives a record of defaults.
    EXPECT_FALSE(read::recordOpt<Inner>(o, "missing").has_value());
    EXPECT_EQ(read::recordOpt<Inner>(o, "oBad")->name, "implicit");

    const auto list = read::list<Inner>(o, "l");
    ASSERT_EQ(list.size(), 3u); // a non-object element is a record of defaults, not skipped
    EXPECT_EQ(list[0].name, "a");
    EXPECT_EQ(list[1].name, "implicit");
    EXPECT_TRUE(read::list<Inner>(o, "lBad").empty());
    // Same split for lists: null gives no list at all, while the text "x" gives a list that is
    // present and empty.
    EXPECT_FALSE(read::listOpt<Inner>(o, "lo").has_value());
    ASSERT_TRUE(read::listOpt<Inner>(o, "lBad").has_value());
    EXPECT_TRUE(read::listOpt<Inner>(o, "lBad")->empty());
}

// Letter case matters, and a value that is not text, such as 1, gives unknown instead of the type
// error that read::text would raise.
TEST(JsonRules, EnumerationsByExactWireName) {
    struct Row {
        const char* json;
        Colour expected;
    };
    const std::vector<Row> rows{
        {R"({"c":"red"})", Colour::red},       {R"({"c":"green"})", Colour::green},
        {R"({"c":"Green"})", Colour::unknown}, {R"({"c":"blue"})", Colour::unknown},
        {R"({"c":1})", Colour::unknown},       {R"({})", Colour::unknown},
    };
    for (const auto& row : rows)
        EXPECT_EQ(read::enumeration<Colour>(Json::parse(row.json), "c"), row.expected) << row.json;

    // Null and an unrecognised name stay distinct: the first gives an empty optional, the second a
    // present unknown.
    EXPECT_FALSE(read::enumerationOpt<Colour>(Json::parse(R"({"c":null})"), "c").has_value());
    EXPECT_EQ(read::enumerationOpt<Colour>(Json::parse(R"({"c":"blue"})"), "c"), Colour::unknown);
    EXPECT_EQ(wireName(Colour::green), "green");
    EXPECT_EQ(wireName(Colour::unknown), "unknown");
}

// An empty optional writes no member at all, not a null. 2.0 keeps its fraction, so a reader still
// sees a real number.
TEST(JsonRules, WritingKeepsInsertionOrderAndFractions) {
    Json j = Json::object();
    j["z"] = 1;
    j["a"] = 2.0;
    write::opt(j, "absent", std::optional<QString>{});
    write::opt(j, "m", std::optional<QString>{"x"});
    EXPECT_EQ(j.dump(), R"({"z":1,"a":2.0,"m":"x"})");
}

// Stored files and peers take dumpJson's bytes: they are the library's own.
TEST(JsonRules, DumpWritesTheLibrarysBytes) {
    // Covers the short escapes, other control characters, valid text beyond ASCII and several
    // kinds of malformed UTF-8. The text with a NUL is given a length because building it from the
    // bare literal would stop at the NUL.
    const std::vector<std::string> texts{
        "",
        "plain",
        "ședință la școală",
        "quote \" and backslash \\",
        "line\nbreak\ttab\r\b\f",
        std::string("nul \0 inside", 13),
        "\x01\x1f control",
        "\x7f delete",
        "\xf0\x9f\x98\x80 emoji",
        "\xef\xbf\xbe noncharacter",
        "\xef\xbb\xbf leading mark",
        "\xff\xfe bad bytes",
        "\xc0\xaf overlong",
        "\xed\xa0\x80 surrogate",
        "\xf4\x90\x80\x80 beyond U+10FFFF",
        "\xe2\x82 cut short",
        "cut at the end \xe2",
    };
    Json all = Json::array();
    for (const std::string& text : texts) {
        const Json one(text);
        // The replace handler puts U+FFFD in place of malformed bytes; the library's default would
        // throw on them. An indent of -1 asks for the compact form.
        EXPECT_EQ(dumpJson(one).toStdString(),
                  one.dump(-1, ' ', false, Json::error_handler_t::replace))
            << text;
        // The same text is tried as a key, since keys need escaping as much as values do.
        Json keyed = Json::object();
        keyed[text] = text;
        EXPECT_EQ(dumpJson(keyed).toStdString(),
                  keyed.dump(-1, ' ', false, Json::error_handler_t::replace))
            << text;
        // Collected so that the last check also covers the commas and nesting between many
        // members.
        all.push_back(keyed);
    }
    // Numbers at both ends of the 64-bit ranges, a negative zero, exponents and empty containers,
    // all at different depths.
    const Json nested = Json::parse(R"({"z":1,"a":[true,false,null,-0,0.5,1e300,-7,{}],)"
                                    R"("b":{"c":[],"d":{"e":"f"}},"u":18446744073709551615,)"
                                    R"("i":-9223372036854775808,"r":2.0,"s":-1.25e-7})");
    all.push_back(nested);
    all.push_back(Json::array());
    all.push_back(Json::object());
    EXPECT_EQ(dumpJson(all).toStdString(),
              all.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// A received text stands for its value's written form only when it is it.
TEST(JsonRules, ATextIsTheDumpOfItsValueOnlyWhenItsBytesAre) {
    // The answer leans to false: 1.5 and "\n" would be written back byte for byte, yet they give
    // false. So true promises equal bytes, while false promises nothing.
    struct Row {
        const char* text;
        bool same;
    };
    const std::vector<Row> rows{
        {R"({"id":"m1","author":{"uid":"u","name":"Ana"},"text":"ședință"})", true},
        {R"({"a":[1,-2,true,false,null,{},[]],"b":18446744073709551615})", true},
        {R"("text")", true},
        {R"({"id": "m1"})", false},                 // a space
        {R"({"id":"m1"} )", false},                 // a space after
        {R"({"a":"x","a":"y"})", false},            // a repeated key, its last value kept
        {R"({"a":"xxxxxxxxxxxx","a":"y"})", false}, // the same with a longer first
        {R"({"a":-0})", false},                     // written as 0
        {R"({"a":1.5})", false},                    // a real number, not told
        {R"({"a":1e2})", false},
        {R"({"a":"\u0061"})", false}, // an escape that is written otherwise
        {R"({"a":"\n"})", false},     // one written alike, still not told
        {R"({"a":"x"})", true},
    };
    for (const Row& row : rows) {
        const QByteArray text(row.text);
        const Json value = Json::parse(row.text);
        EXPECT_EQ(isDumpOf(text, value), row.same) << row.text;
        // Only a true answer is checked against the real dump, because some of the false rows
        // would match it too.
        if (row.same) {
            EXPECT_EQ(dumpJson(value), text) << row.text;
        }
    }
    // A null value is written as the four letters null, so an empty text cannot be its dump.
    EXPECT_FALSE(isDumpOf(QByteArray(), Json()));
}

// Malformed UTF-8 is refused on the way in, unlike in dumpJson, which replaces it on the way out.
TEST(JsonRules, ParseIsStrictUtf8) {
    EXPECT_THROW(parseJson(QByteArray("\xff\xfe{}", 4)), JsonFormatError);
    EXPECT_THROW(parseJson("not json"), JsonFormatError);
    EXPECT_EQ(parseJson(R"({"ă":"ș"})")["ă"], "ș");
}

// The limits sit on both sides of the signed range. Two to the 63 fits an unsigned number, and a
// bare cast would turn it negative, so it has to be refused. The value beyond unsigned is held as
// a real number and fails as well.
TEST(JsonRules, IntegersBeyondTheSignedRangeFailTheRead) {
    struct Row {
        const char* name;
        const char* json;
        std::optional<qint64> expected; // empty: a type error
    };
    const std::vector<Row> rows{
        {"largest signed", R"({"n":9223372036854775807})", std::numeric_limits<qint64>::max()},
        {"smallest signed", R"({"n":-9223372036854775808})", std::numeric_limits<qint64>::min()},
        {"two to the 63", R"({"n":9223372036854775808})", std::nullopt},
        {"largest unsigned", R"({"n":18446744073709551615})", std::nullopt},
        {"beyond unsigned", R"({"n":18446744073709551616})", std::nullopt},
    };
    for (const auto& row : rows) {
        const Json o = parseJson(row.json);
        if (row.expected) {
            EXPECT_EQ(read::integer(o, "n"), *row.expected) << row.name;
            EXPECT_EQ(read::requiredInteger(o, "n"), *row.expected) << row.name;
        } else {
            EXPECT_THROW(read::integer(o, "n"), JsonTypeError) << row.name;
            EXPECT_THROW(read::integerOpt(o, "n"), JsonTypeError) << row.name;
        }
    }
}

// Here a number that does not fit moves to the nearest limit instead of failing. Two to the 63
// becomes the largest qint64, then 10 within [-10, 10], then the largest int. What is not a
// number, NaN included, gives an empty optional, not 0.
TEST(JsonRules, ServerNumbersBecomeIntegersClampedToTheirRange) {
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        Json value;
        std::optional<qint64> whole;  // any 64-bit value
        std::optional<qint64> ranged; // within [-10, 10]
        std::optional<int> asInt;
    };
    const std::vector<Row> rows{
        {"in range", 7, 7, 7, 7},
        {"negative", -3, -3, -3, -3},
        {"fraction cut toward zero", 4.9, 4, 4, 4},
        {"negative fraction cut toward zero", -4.9, -4, -4, -4},
        {"largest signed", kMax, kMax, 10, std::numeric_limits<int>::max()},
        {"smallest signed", kMin, kMin, -10, std::numeric_limits<int>::min()},
        {"two to the 63 unsigned", Json(std::uint64_t(1) << 63), kMax, 10,
         std::numeric_limits<int>::max()},
        {"two to the 63 real", 9223372036854775808.0, kMax, 10, std::numeric_limits<int>::max()},
        {"minus two to the 63 real", -9223372036854775808.0, kMin, -10,
         std::numeric_limits<int>::min()},
        {"1e300", 1e300, kMax, 10, std::numeric_limits<int>::max()},
        {"-1e300", -1e300, kMin, -10, std::numeric_limits<int>::min()},
        {"infinity", kInf, kMax, 10, std::numeric_limits<int>::max()},
        {"minus infinity", -kInf, kMin, -10, std::numeric_limits<int>::min()},
        {"just above an int", 2147483648.5, 2147483648, 10, std::numeric_limits<int>::max()},
        {"not a number", kNan, std::nullopt, std::nullopt, std::nullopt},
        {"text", "5", std::nullopt, std::nullopt, std::nullopt},
        {"null", Json(), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(read::clampedInteger(row.value), row.whole);
        EXPECT_EQ(read::clampedInteger(row.value, -10, 10), row.ranged);
        EXPECT_EQ(read::clampedInt(row.value), row.asInt);
        // The overload for a plain double can be tried only on rows that hold a real number; it
        // must agree with the one that takes a Json value.
        if (row.value.is_number_float()) {
            EXPECT_EQ(read::clampedInteger(row.value.get<double>()), row.whole);
        }
    }
    EXPECT_EQ(read::clampTo<int>(kMin), std::numeric_limits<int>::min());
    EXPECT_EQ(read::clampTo<int>(kMax), std::numeric_limits<int>::max());
    EXPECT_EQ(read::clampTo<int>(-5), -5);
    // A negative number clamps to 0 for an unsigned target, where a cast would wrap around to a
    // huge value.
    EXPECT_EQ(read::clampTo<quint64>(-5), 0u);
    // The record rule refuses what does not fit rather than clamping it.
    for (const double d : {1e300, -1e300, 9223372036854775808.0})
        EXPECT_THROW(read::toInteger(Json(d), "n"), JsonTypeError) << d;
    // The range is lopsided: minus two to the 63 is the smallest qint64 and is exact as a double,
    // so it is accepted, while plus two to the 63 is one past the largest and is refused above.
    EXPECT_EQ(read::toInteger(Json(-9223372036854775808.0), "n"), kMin);
}

namespace {
// The 1 in the middle adds no level, so the result is exactly `depth` levels deep and tests can
// aim at the limit itself or one past it.
QByteArray nested(int depth, const char* open = "[", const char* close = "]") {
    QByteArray out;
    for (int i = 0; i < depth; ++i)
        out += open;
    out += "1";
    for (int i = 0; i < depth; ++i)
        out += close;
    return out;
}
// The same for objects, each level being the only member of the one around it.
QByteArray nestedObjects(int depth) {
    QByteArray out;
    for (int i = 0; i < depth; ++i)
        out += R"({"a":)";
    out += "1";
    out += QByteArray(depth, '}');
    return out;
}
} // namespace

// A bad body may show one of two texts only: not valid JSON, or too many levels. A number such as
// 1e400, beyond what a double can hold, belongs to the first kind.
TEST(JsonRules, MalformedBodiesFailWithTheRomanianTextAlone) {
    const QString notJson = QStringLiteral("Răspunsul serverului nu este JSON valid.");
    const QString tooDeep =
        QStringLiteral("Răspunsul serverului are prea multe niveluri (peste %1).")
            .arg(kMaxJsonDepth);
    struct Row {
        const char* name;
        QByteArray body;
        QString text;
    };
    // The bodies with a NUL are given their full length, 7 + 1 + 7 = 15 and 7 + 1 + 3 = 11 bytes,
    // so that the part after the NUL reaches the parser instead of being cut off.
    const std::vector<Row> rows{
        {"plain text", "not json", notJson},
        {"html page", "<html>proxy</html>", notJson},
        {"cut short", R"({"a":)", notJson},
        {"trailing comma", "[1,2,]", notJson},
        {"number beyond a double", R"({"n":1e400})", notJson},
        {"negative beyond a double", "[-1e400]", notJson},
        {"NUL after a value",
         QByteArray(R"({"a":1})"
                    "\0"
                    R"({"b":2})",
                    15),
         notJson},
        {"NUL inside a string",
         QByteArray(R"({"a":"x)"
                    "\0"
                    R"(y"})",
                    11),
         notJson},
        {"lists too deep", nested(kMaxJsonDepth + 1), tooDeep},
        {"objects too deep", nestedObjects(kMaxJsonDepth + 1), tooDeep},
        {"ten thousand levels", nested(10000), tooDeep},
    };
    for (const auto& row : rows) {
        try {
            parseJson(row.body);
            // Reached only if the parse returned; without it an accepted bad body would pass
            // unnoticed.
            ADD_FAILURE() << row.name << ": accepted";
        } catch (const JsonFormatError& e) {
            EXPECT_EQ(e.text(), row.text) << row.name;
        } catch (const std::exception& e) {
            // Another exception type, such as the library's own parse error, fails the row by name
            // instead of ending the loop.
            ADD_FAILURE() << row.name << ": escaped as " << e.what();
        }
    }
}

// A depth of exactly kMaxJsonDepth is still accepted. Brackets inside a string are text and must
// not add to the count.
TEST(JsonRules, DepthCountsOnlyStructureOutsideStrings) {
    EXPECT_EQ(parseJson(nested(kMaxJsonDepth)).dump(), nested(kMaxJsonDepth).toStdString());
    EXPECT_NO_THROW(parseJson(nestedObjects(kMaxJsonDepth)));
    const QByteArray brackets(1000, '[');
    EXPECT_EQ(parseJson("[\"" + brackets + "\"]")[0], brackets.toStdString());
    // An escaped quote does not end the string; an escaped backslash does not hide the quote after
    // it.
    EXPECT_EQ(parseJson(R"(["\")" + brackets + "\"]")[0], "\"" + brackets.toStdString());
    // The outer list is one level itself, so kMaxJsonDepth - 1 more reach the limit exactly, and
    // the next line goes one past it. If the scan took the string for still open, it would miss
    // those brackets and the second body would not be refused.
    EXPECT_EQ(parseJson(R"(["\\",)" + nested(kMaxJsonDepth - 1) + "]").size(), 2u);
    EXPECT_THROW(parseJson(R"(["\\",)" + nested(kMaxJsonDepth) + "]"), JsonFormatError);
}

// The same steps run on a tiny, a small and a large object, so that order and lookup are held to
// one behaviour whatever the size.
TEST(JsonObjects, KeepInsertionOrderAndFindEveryKeyAtAnySize) {
    for (const int size : {3, 9, 1000}) {
        Json o = Json::object();
        std::vector<std::string> order;
        for (int i = 0; i < size; ++i) {
            // 37 shares no factor with 3, 9 or 1000, so each number below size turns up once. At
            // 1000 the keys run k0, k37, k74 and so on, which tells insertion order from sorted
            // order. A size that is a multiple of 37 would repeat keys and fail the size check.
            order.push_back("k" + std::to_string((i * 37) % size));
            o[order.back()] = i;
        }
        ASSERT_EQ(o.size(), std::size_t(size));
        std::vector<std::string> seen;
        for (const auto& [k, v] : o.items())
            seen.push_back(k);
        EXPECT_EQ(seen, order) << size;
        for (int i = 0; i < size; ++i)
            EXPECT_EQ(o.at(order[std::size_t(i)]), i) << size;
        EXPECT_FALSE(o.contains("missing")) << size;

        // Erasing keeps the order of the rest and every lookup right.
        o.erase(order.front());
        // `order` is still untouched here, so its indexes name the original places. One erase goes
        // by key and the other by iterator, to try both ways.
        o.erase(o.find(order[std::size_t(size / 2)]));
        // The middle goes first: removing the front would shift the rest by one and make size / 2
        // point at another key.
        order.erase(order.begin() + size / 2);
        order.erase(order.begin());
        seen.clear();
        for (const auto& [k, v] : o.items())
            seen.push_back(k);
        EXPECT_EQ(seen, order) << size;
        for (const auto& k : order)
            EXPECT_TRUE(o.contains(k)) << size << " " << k;

        // A copy is equal; the same members in another order are not.
        const Json copy = o;
        EXPECT_EQ(copy, o) << size;
        // The same keys and values put in backwards. Order is part of equality here, so the two
        // objects must differ.
        Json reversed = Json::object();
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            reversed[*it] = o[*it];
        // Size 3 has one member left after the two erasures, and a single member reads the same
        // backwards.
        if (order.size() > 1) {
            EXPECT_NE(reversed, o) << size;
        }
    }
}

// The second "k0" and "k5" overwrite the values where the keys already stand, so the count stays
// 20 and k0 stays first. With three members, {"b":1,"a":2,"b":3} is written as {"b":3,"a":2}.
TEST(JsonObjects, ARepeatedKeyKeepsItsFirstPlaceAndItsLastValue) {
    std::string text = "{";
    for (int i = 0; i < 20; ++i)
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    // The loop leaves a comma after its last member, so these two repeats also make the text valid
    // again.
    text += R"("k0":"last","k5":null})";
    const Json o = parseJson(QByteArray::fromStdString(text));
    EXPECT_EQ(o.size(), 20u);
    EXPECT_EQ(o.begin().key(), "k0");
    EXPECT_EQ(o["k0"], "last");
    EXPECT_TRUE(o["k5"].is_null());
    EXPECT_EQ(parseJson(R"({"b":1,"a":2,"b":3})").dump(), R"({"b":3,"a":2})");
}

// Keys chosen to share a few slots under an unkeyed string hash (the
// standard library's, fixed for every process): parsed as one object, they
// must still spread over the index instead of piling into one long run.
TEST(JsonObjects, KeysCollidingUnderAFixedHashSpreadOverTheIndex) {
    constexpr int kKeys = 2000;
    constexpr std::size_t kSlots = 4096; // the index of an object of that size
    std::string text = "{";
    int found = 0;
    for (std::uint64_t i = 0; found < kKeys; ++i) {
        const std::string key = "k" + std::to_string(i);
        // kSlots is a power of two, so the mask gives the home slot. Keeping slots 0 to 15 of 4096
        // passes about one key in 256, so the loop tries roughly half a million names to find
        // 2000.
        if ((std::hash<std::string_view>{}(key) & (kSlots - 1)) >= 16) continue;
        // Each value is the key's position, which lets the loop below check the order as well as
        // the contents.
        text += (found ? ",\"" : "\"") + key + "\":" + std::to_string(found);
        ++found;
    }
    text += '}';
    const Json o = parseJson(QByteArray::fromStdString(text));
    ASSERT_EQ(o.size(), std::size_t(kKeys));
    // Those 2000 keys in 16 home slots would need runs of close to 2000.
    EXPECT_LT(o.get_ref<const Json::object_t&>().longestProbe(), 100u);
    int i = 0;
    for (const auto& [k, v] : o.items())
        EXPECT_EQ(v, i++) << k;
    EXPECT_EQ(i, kKeys);

    // The low end of the same measure: a lone member has nothing to collide with, so its longest
    // probe is 0.
    Json small = Json::object();
    small["a"] = 1;
    EXPECT_EQ(small.get_ref<const Json::object_t&>().longestProbe(), 0u);
}
