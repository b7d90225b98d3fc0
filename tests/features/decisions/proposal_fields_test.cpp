/*
 * Checks, without a server or widgets, how a decision's data becomes what a card displays. One
 * function sorts proposal fields into shown texts and attached files, another derives a file's
 * name, and a third builds the heading. Each test walks a table of inputs with expected results
 * and adds something from the row to the failure message, so a broken case can be found inside the
 * loop.
 */
#include "features/decisions/proposal_fields.h"

#include <gtest/gtest.h>

using namespace quorvane;

namespace {

// The label is the name in upper case ("motiv" gets "MOTIV"), so the two can't be confused in a
// comparison. An absent value and an empty text stay distinct: std::nullopt or {} stores nothing,
// while "" stores an empty string.
ProposalField field(const char* name, ProposalFieldType type, std::optional<QString> value,
                    bool required, std::optional<QString> path = std::nullopt) {
    ProposalField f;
    f.field = name;
    f.label = QString::fromUtf8(name).toUpper();
    f.type = type;
    f.value = std::move(value);
    f.required = required;
    f.path = std::move(path);
    return f;
}

QStringList names(const std::vector<ProposalField>& fields) {
    QStringList out;
    for (const auto& f : fields)
        out << f.field;
    return out;
}

using T = ProposalFieldType;

TEST(ProposalFields, WhatTheCardShows) {
    const struct {
        const char* what;
        std::vector<ProposalField> fields;
        QStringList shown;
        QStringList attached;
        bool optionalFiles;
    } rows[] = {
        {"an optional empty text shows, a required empty one does not",
         {field("motiv", T::text, "", false), field("titlu", T::text, std::nullopt, true),
          field("suma", T::longtext, "100", true)},
         {"motiv", "suma"},
         {},
         false},
        {"a special field with a value shows like a text",
         {field("cod", T::special, "X1", true)},
         {"cod"},
         {},
         false},
        {"two optional empty files",
         {field("a", T::file, "", false), field("b", T::file, {}, false)},
         {},
         {},
         true},
        {"one required empty file", {field("a", T::file, "", true)}, {}, {}, false},
        {"files with values in order, one required",
         {field("b", T::file, "pf-2", true), field("a", T::file, "pf-1", false),
          field("c", T::file, "", false)},
         {},
         {"b", "a"},
         false},
    };
    // List equality also checks order: the last row expects "b" before "a", as given and not
    // sorted. The flag for optional files is true in just one row, where both files are optional
    // and empty.
    for (const auto& r : rows) {
        const ProposalFieldsView v = proposalFieldsView(r.fields);
        EXPECT_EQ(names(v.shown), r.shown) << r.what;
        EXPECT_EQ(names(v.attached), r.attached) << r.what;
        EXPECT_EQ(v.optionalFiles, r.optionalFiles) << r.what;
    }
}

TEST(ProposalFields, AFileShowsTheLastPartOfItsPathOrValue) {
    const struct {
        std::optional<QString> path;
        QString value;
        QString name;
    } rows[] = {
        {"g1/propuneri/p7/anexa.pdf", "pf-1", "anexa.pdf"},
        {std::nullopt, "dosar/cerere.docx", "cerere.docx"},
        {"g1/propuneri/", "pf-1", "pf-1"}, // a folder names no file
        {"", "pf-9", "pf-9"},
        {std::nullopt, "plain", "plain"},
    };
    // The path wins when it has a last part, so "anexa.pdf" beats the value "pf-1". With no path,
    // an empty one or one ending in a slash, the name comes from the value, cut at its last slash
    // too: "dosar/cerere.docx" gives "cerere.docx".
    for (const auto& r : rows)
        EXPECT_EQ(proposalFileName(field("f", T::file, r.value, false, r.path)), r.name)
            << r.path.value_or("-").toStdString();
}

TEST(ProposalFields, TheHeadingNamesCategoryAndSubKind) {
    const struct {
        std::optional<ProposalKind> kind;
        QString subkind;
        std::optional<QString> heading;
    } rows[] = {
        {ProposalKind::event, "rally", "Propuneri pentru evenimente · Miting"},
        {ProposalKind::groupDecision, "gogJoin",
         "Propuneri pentru supergrup · Afilierea la un supergrup"},
        {std::nullopt, "rally", std::nullopt},
    };
    // Without a kind there is no heading at all, even though the last row's "rally" is a known
    // sub-kind in the first.
    for (const auto& r : rows) {
        DecisionView d;
        d.kind = r.kind;
        d.subkind = r.subkind;
        EXPECT_EQ(proposalHeading(d), r.heading) << r.subkind.toStdString();
    }
}

} // namespace
