#pragma once

#include "doc_votes_sync.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace quorvane {

// "niciun document", "1 document", "<n> documente".
QString domDocsCount(qint64 n);

// What a search of the documents-by-domain screen shows: positions in the
// level's children and documents, each in the server's order.
struct DomainDocsMatch {
    std::vector<qsizetype> children;
    std::vector<qsizetype> docs;
    bool operator==(const DomainDocsMatch&) const = default;
};

// The search texts of one loaded level, folded once (geoPlain) when the
// level lands, so a keystroke only scans: a child by its code, label and
// name, a document by its name, group name, place and code, each joined
// with single spaces.
class DomainDocsIndex final {
public:
    DomainDocsIndex() = default;
    explicit DomainDocsIndex(const DocDomainLevel& level);

    // The query as typed (trimmed and folded here). A child with no
    // document shows only with showAll; an empty query matches everything.
    DomainDocsMatch match(const QString& query, bool showAll) const;

private:
    struct Child {
        QString text;
        bool hasDocs = false;
    };
    std::vector<Child> m_children;
    QStringList m_docs;
};

} // namespace quorvane
