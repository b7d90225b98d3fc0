/*
 * Checks the help document from its JSON text to the sections that an information button receives.
 * Parsing accepts missing keys but rejects the whole text when a value has the wrong type. Picking
 * takes a tab id and a list of titles and returns the matching sections in the order of that list.
 * The last two tests load the built-in document and hold its content to what the buttons ask for,
 * so editing a tab id or a section title there can fail them.
 */
#include "features/help/help_doc.h"
#include "features/help/help_topic.h"

#include <gtest/gtest.h>

using namespace quorvane;

namespace {

// Repeated titles are kept, so a comparison also catches a section returned too often or too
// rarely.
QStringList titles(const std::vector<HelpSection>& sections) {
    QStringList out;
    for (const HelpSection& s : sections)
        out << s.titlu;
    return out;
}

TEST(HelpDocRead, ReadsTabsSectionsAndRulesInOrder) {
    // The keys versiune and culoare have no counterpart in the checks and must not make parsing
    // fail. The second tab has only an id, which exercises the defaults.
    const HelpDoc doc = HelpDoc::parse(R"({
        "titlu": "Ajutor", "versiune": 3,
        "taburi": [
          {"id": "voturi", "titlu": "Voturi", "culoare": "roșu", "sectiuni": [
            {"titlu": "Cele trei etape", "reguli": ["Propunerea.", "Inițiativa.", "Decizia."]},
            {"titlu": "Fără reguli"}
          ]},
          {"id": "gol"}
        ]})");
    EXPECT_EQ(doc.titlu, QStringLiteral("Ajutor"));
    ASSERT_EQ(doc.taburi.size(), 2u);
    const HelpTab& voturi = doc.taburi[0];
    EXPECT_EQ(voturi.id, QStringLiteral("voturi"));
    ASSERT_EQ(voturi.sectiuni.size(), 2u);
    EXPECT_EQ(voturi.sectiuni[0].reguli, (QStringList{"Propunerea.", "Inițiativa.", "Decizia."}));
    EXPECT_TRUE(voturi.sectiuni[1].reguli.isEmpty());
    EXPECT_EQ(doc.taburi[1].titlu, QString());
    EXPECT_TRUE(doc.taburi[1].sectiuni.empty());

    const HelpDoc bare = HelpDoc::parse("{}");
    EXPECT_EQ(bare.titlu, QString());
    EXPECT_TRUE(bare.taburi.empty());
    // At this level null counts as a missing key, not as a wrong type.
    EXPECT_TRUE(HelpDoc::parse(R"({"titlu": null, "taburi": null})").taburi.empty());
}

TEST(HelpDocRead, AnyValueOfTheWrongTypeFailsTheWholeLoad) {
    // The rows go from the root down to a single rule, and the last one is JSON that does not
    // close. A null among the rules fails, unlike a null titlu or taburi, and one bad rule next to
    // a good one rejects the whole document.
    const char* broken[] = {
        R"([])",
        R"("text")",
        R"({"titlu": 5})",
        R"({"taburi": {}})",
        R"({"taburi": ["voturi"]})",
        R"({"taburi": [{"id": 7}]})",
        R"({"taburi": [{"id": "a", "titlu": true}]})",
        R"({"taburi": [{"id": "a", "sectiuni": "x"}]})",
        R"({"taburi": [{"id": "a", "sectiuni": [3]}]})",
        R"({"taburi": [{"id": "a", "sectiuni": [{"titlu": ["x"]}]}]})",
        R"({"taburi": [{"id": "a", "sectiuni": [{"titlu": "x", "reguli": "una"}]}]})",
        R"({"taburi": [{"id": "a", "sectiuni": [{"titlu": "x", "reguli": ["una", 2]}]}]})",
        R"({"taburi": [{"id": "a", "sectiuni": [{"titlu": "x", "reguli": [null]}]}]})",
        R"({"titlu": "neînchis")",
    };
    for (const char* text : broken)
        EXPECT_THROW(HelpDoc::parse(text), Failure) << text;
}

TEST(HelpDocRead, AMissingFileFailsWithAReadableText) {
    try {
        HelpDoc::load(QStringLiteral("/nu/exista/documentatie.json"));
        // Reached only if load returns normally, so a silently empty document would also fail the
        // test.
        FAIL() << "no failure";
    } catch (const Failure& e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
}

// Holds a document with two traps: a title that occurs twice in one tab, and a second tab with the
// same id as the first. GoogleTest builds a new fixture for each test, so each one parses its own
// copy.
class HelpPick : public ::testing::Test {
protected:
    HelpDoc doc = HelpDoc::parse(R"({"taburi": [
        {"id": "voturi", "sectiuni": [
          {"titlu": "1. Propunerea", "reguli": ["a"]},
          {"titlu": "Propunerea standard", "reguli": ["b"]},
          {"titlu": "Tipul votului", "reguli": ["c"]},
          {"titlu": "Tipul votului", "reguli": ["d"]}
        ]},
        {"id": "voturi", "sectiuni": [{"titlu": "1. Propunerea", "reguli": ["din al doilea tab"]}]}
      ]})");
};

TEST_F(HelpPick, FollowsTheButtonsOrderNotTheDocuments) {
    EXPECT_EQ(titles(doc.pick("voturi", {"1. Propunerea", "Propunerea standard"})),
              (QStringList{"1. Propunerea", "Propunerea standard"}));
    EXPECT_EQ(titles(doc.pick("voturi", {"Propunerea standard", "1. Propunerea"})),
              (QStringList{"Propunerea standard", "1. Propunerea"}));
}

TEST_F(HelpPick, TakesEverySectionOfATitleFromTheFirstMatchingTabOnly) {
    const auto picked = doc.pick("voturi", {"Tipul votului", "1. Propunerea"});
    // Two sections share the first title and one has the second, which makes three. They come as
    // c, d, a: by requested title first, then by document order within a title. The rule from the
    // second tab must not appear.
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(picked[0].reguli, QStringList{"c"});
    EXPECT_EQ(picked[1].reguli, QStringList{"d"});
    EXPECT_EQ(picked[2].reguli, QStringList{"a"});
}

TEST_F(HelpPick, UnknownTabsAndTitlesAddNothing) {
    EXPECT_TRUE(doc.pick("membrii", {"1. Propunerea"}).empty());
    // A title that is not found is skipped, and the titles after it are still looked up.
    EXPECT_EQ(titles(doc.pick("voturi", {"Nu există", "Tipul votului"})),
              (QStringList{"Tipul votului", "Tipul votului"}));
    // Titles match exactly: case and spacing count.
    EXPECT_TRUE(doc.pick("voturi", {"tipul votului", "Tipul votului "}).empty());
}

// The built-in document must answer every information button the screens place.
TEST(BuiltInHelpDoc, HoldsEverySectionTheInformationButtonsAskFor) {
    const HelpDoc doc = HelpDoc::load();
    EXPECT_FALSE(doc.titlu.isEmpty());
    // An empty topic list would let the loop below pass without checking anything.
    ASSERT_FALSE(HelpTopic::all().empty());
    for (const HelpTopic& topic : HelpTopic::all()) {
        const HelpTab* tab = doc.tab(topic.tab);
        ASSERT_NE(tab, nullptr) << "tab " << topic.tab.toStdString();
        for (const QString& title : topic.sections) {
            const auto found = doc.pick(topic.tab, {title});
            // Exactly one match is required: zero means the title is gone from the tab, and two
            // means that it is repeated, since pick returns every section with that title.
            ASSERT_EQ(found.size(), 1u) << topic.title.toStdString() << ": " << title.toStdString();
            EXPECT_GE(found.front().reguli.size(), 2) << title.toStdString();
        }
    }
}

TEST(BuiltInHelpDoc, HasNoEmptyTabsSectionsOrRules) {
    const HelpDoc doc = HelpDoc::load();
    // Ids seen so far. A repeated id has to fail because pick reads only the first tab that
    // matches, which would leave the later one out of the buttons' reach.
    QStringList ids;
    for (const HelpTab& tab : doc.taburi) {
        EXPECT_FALSE(tab.id.isEmpty());
        EXPECT_FALSE(tab.titlu.isEmpty()) << tab.id.toStdString();
        EXPECT_FALSE(ids.contains(tab.id)) << "duplicate tab " << tab.id.toStdString();
        ids << tab.id;
        EXPECT_FALSE(tab.sectiuni.empty()) << tab.id.toStdString();
        for (const HelpSection& s : tab.sectiuni) {
            EXPECT_FALSE(s.titlu.isEmpty());
            // A section without rules passes this loop; the minimum of two rules applies only to
            // sections that a button asks for. A rule made of blanks counts as empty.
            for (const QString& rule : s.reguli)
                EXPECT_FALSE(rule.trimmed().isEmpty());
        }
    }
}

} // namespace
