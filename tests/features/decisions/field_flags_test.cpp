/*
 * Checks how FieldFlags answers for a field name: whether it is optional, whether it is in use and
 * how it is labelled. The answers come from a list of field definitions and a set of switched-on
 * names that is passed by pointer. The flags do not change that set themselves: toggle calls back
 * to its owner, and the next question sees the owner's change.
 */
#include "features/decisions/field_flags.h"

#include <gtest/gtest.h>

using namespace quorvane;

namespace {

ProposalFieldDef def(const char* field, const char* label, bool required) {
    ProposalFieldDef d;
    d.field = field;
    d.label = label;
    d.type = ProposalFieldType::text;
    d.required = required;
    return d;
}

// defs and on build the flags, field and req form the question, and the rest are expected answers.
// inner is empty for the optional rows and equals label for the others.
struct FlagRow {
    const char* name;
    std::vector<ProposalFieldDef> defs;
    QSet<QString> on;
    const char* field;
    bool req; // the caller's own
    bool optional;
    bool uses;
    bool has;
    QString label;
    std::optional<QString> inner;
};

const QString kFallback = QStringLiteral("Rezerva");

std::vector<FlagRow> flagRows() {
    // The four booleans in a row are req, optional, uses and has, in that order. A definition
    // beats both the fallback and req: the optional "loc" asked with req true still has no star.
    // uses is false just for an optional field that is not in the set, while has is true for a
    // defined "domeniu" even when it is switched off.
    return {
        {"undefined name, caller not requiring",
         {def("titlu", "Titlul", true)},
         {},
         "loc",
         false,
         false,
         true,
         false,
         "Rezerva",
         QString("Rezerva")},
        {"undefined name, caller requiring",
         {},
         {},
         "loc",
         true,
         false,
         true,
         false,
         "Rezerva *",
         QString("Rezerva *")},
        {"required definition ignores fallback and req",
         {def("loc", "Locul întâlnirii", true)},
         {},
         "loc",
         false,
         false,
         true,
         false,
         "Locul întâlnirii *",
         QString("Locul întâlnirii *")},
        {"optional definition switched off",
         {def("loc", "Locul", false)},
         {},
         "loc",
         true,
         true,
         false,
         false,
         "Locul",
         std::nullopt},
        {"optional definition switched on",
         {def("loc", "Locul", false)},
         {"loc"},
         "loc",
         false,
         true,
         true,
         false,
         "Locul",
         std::nullopt},
        {"a later duplicate replaces the earlier one",
         {def("loc", "Întâi", false), def("loc", "Apoi", true)},
         {},
         "loc",
         false,
         false,
         true,
         false,
         "Apoi *",
         QString("Apoi *")},
        {"an empty label stays empty",
         {def("loc", "", true)},
         {},
         "loc",
         false,
         false,
         true,
         false,
         " *",
         QString(" *")},
        {"a domain definition answers has",
         {def("domeniu", "Domeniul", false)},
         {},
         "domeniu",
         false,
         true,
         false,
         true,
         "Domeniul",
         std::nullopt},
    };
}

} // namespace

TEST(FieldFlagsTest, AnswersPerName) {
    for (const auto& row : flagRows()) {
        SCOPED_TRACE(row.name);
        // The vector from flagRows lives until the loop ends, so the pointer to the row's set
        // stays valid.
        const FieldFlags flags(row.defs, &row.on, {});
        EXPECT_EQ(flags.optional(row.field), row.optional);
        EXPECT_EQ(flags.uses(row.field), row.uses);
        EXPECT_EQ(flags.has(), row.has);
        EXPECT_EQ(flags.label(row.field, kFallback, row.req), row.label);
        EXPECT_EQ(flags.inner(row.field, kFallback, row.req), row.inner);
    }
}

TEST(FieldFlagsTest, NoneCountsEveryNameAsPlainAndUsed) {
    // With no definitions the caller's label is used, and req alone decides the star.
    const FieldFlags& none = FieldFlags::none();
    for (const char* name : {"titlu", "loc", "domeniu", "persoana", "vot", "sfarsit"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(none.optional(name));
        EXPECT_TRUE(none.uses(name));
        EXPECT_EQ(none.label(name, "Locul"), "Locul");
        EXPECT_EQ(none.label(name, "Locul", true), "Locul *");
        EXPECT_EQ(none.inner(name, "Locul"), QString("Locul"));
    }
    EXPECT_FALSE(none.has());
    none.toggle("loc", true); // does nothing, and does not crash
}

TEST(FieldFlagsTest, ToggleReachesTheComposersCallbackAndSetIsReadLive) {
    QSet<QString> on;
    std::vector<std::pair<QString, bool>> calls;
    // Plays the composer: it owns the set and must change it here, or uses would give the same
    // answer after a toggle.
    const FieldFlags flags({def("loc", "Locul", false)}, &on, [&](const QString& name, bool value) {
        calls.emplace_back(name, value);
        if (value)
            on.insert(name);
        else
            on.remove(name);
    });
    EXPECT_FALSE(flags.uses("loc"));
    flags.toggle("loc", true);
    EXPECT_TRUE(flags.uses("loc"));
    flags.toggle("loc", false);
    EXPECT_FALSE(flags.uses("loc"));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(QString("loc"), true));
}
