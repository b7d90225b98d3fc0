/*
 * Checks the local search over one level of domain documents and the wording of document counts.
 * Each table row builds a fresh index on the same level, runs one query and turns the positions it
 * returns back into codes and ids. Children come before documents in that list, so an expectation
 * covers both what is shown and its order.
 */
#include "features/docs/domain_docs_index.h"

#include <gtest/gtest.h>

using namespace quorvane;

namespace {

CaenNode node(const char* code, const char* label, const char* name, qint64 docs) {
    CaenNode n;
    n.code = QString::fromUtf8(code);
    n.label = QString::fromUtf8(label);
    n.name = QString::fromUtf8(name);
    n.docs = docs;
    return n;
}

DocDomainDoc doc(const char* id, const char* name, const char* group, const char* where,
                 const char* caen) {
    DocDomainDoc d;
    d.id = QString::fromUtf8(id);
    d.name = QString::fromUtf8(name);
    d.groupName = QString::fromUtf8(group);
    d.where = QString::fromUtf8(where);
    d.caen = QString::fromUtf8(caen);
    return d;
}

// Ids of what a query shows, children then documents, in the level's order.
QStringList shown(const DocDomainLevel& level, const QString& query, bool showAll) {
    // The match holds positions into the level's two lists, not copies, so they are read back from
    // the same level the index was built on.
    const DomainDocsMatch m = DomainDocsIndex(level).match(query, showAll);
    QStringList out;
    for (qsizetype i : m.children)
        out << level.children[size_t(i)].code;
    for (qsizetype i : m.docs)
        out << level.docs[size_t(i)].id;
    return out;
}

} // namespace

TEST(DomainDocsIndex, MatchesFoldedTextsInTheServersOrder) {
    DocDomainLevel level;
    // Code 02 has a count of 0, which is what hides it unless show-all is on.
    level.children = {node("01", "01", "Agricultură, vânătoare", 3),
                      node("02", "02", "Silvicultură și exploatare forestieră", 0),
                      node("03", "03", "Pescuitul și acvacultura", 1)};
    // d1 and d3 share the prefix 011 while d2 lies elsewhere. The group of d2 mixes comma-below
    // and cedilla letters, so both spellings must fold to the same text.
    level.docs = {doc("d1", "Regulament de pășunat", "Fermierii", "Pășuni/2025", "0111"),
                  doc("d2", "Plan anual", "Țesătorii din Ştefăneşti", "Ateliere", "1392"),
                  doc("d3", "Buget", "Grădina", "Cluj/Finanțe", "0113")};

    struct Row {
        const char* name;
        const char* query;
        bool showAll;
        QStringList ids;
    };
    // "011" finds 0111 and 0113 but not child 01, whose code is shorter than the query. "plan
    // anual tesatorii" runs from the end of d2's name into its group, so it matches just because
    // the texts are joined.
    const Row rows[] = {
        {"empty query: children with documents, every document",
         "",
         false,
         {"01", "03", "d1", "d2", "d3"}},
        {"blanks only count as empty", "   ", false, {"01", "03", "d1", "d2", "d3"}},
        {"show-all brings the empty code back in its place",
         "",
         true,
         {"01", "02", "03", "d1", "d2", "d3"}},
        {"capitals and diacritics in the query", "PĂȘUN", false, {"d1"}},
        {"plain letters find the diacritics", "pasun", false, {"d1"}},
        {"cedilla forms in the query find comma-below text", "ţesători", false, {"d2"}},
        {"comma-below query finds cedilla text", "ștefănești", false, {"d2"}},
        {"group name", "gradina", false, {"d3"}},
        {"where", "finante", false, {"d3"}},
        {"document code", "1392", false, {"d2"}},
        {"child by name", "agricultura", false, {"01"}},
        {"a code prefix finds the documents under it", "011", false, {"d1", "d3"}},
        {"an empty code matches only with show-all", "silvicultura", true, {"02"}},
        {"an empty code stays hidden without it", "silvicultura", false, {}},
        {"texts are joined with one space", "plan anual tesatorii", false, {"d2"}},
        {"trimmed query", "  buget ", false, {"d3"}},
        {"no match", "xyz", true, {}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(shown(level, QString::fromUtf8(r.query), r.showAll), r.ids) << r.name;
}

// Zero is worded without a digit and one takes the singular.
TEST(DomainDocsIndex, CountsDocuments) {
    EXPECT_EQ(domDocsCount(0), "niciun document");
    EXPECT_EQ(domDocsCount(1), "1 document");
    EXPECT_EQ(domDocsCount(2), "2 documente");
    EXPECT_EQ(domDocsCount(20), "20 documente");
}
