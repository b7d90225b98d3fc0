/*
 * Folds a level's texts once on construction, then answers each query by substring search,
 * returning positions that hold as long as the caller keeps the same level in the same order.
 */
#include "domain_docs_index.h"

#include "features/geo/geo_plain.h"

namespace quorvane {

QString domDocsCount(qint64 n) {
    if (n == 0) return QStringLiteral("niciun document");
    if (n == 1) return QStringLiteral("1 document");
    return QStringLiteral("%1 documente").arg(n);
}

DomainDocsIndex::DomainDocsIndex(const DocDomainLevel& level) {
    const QChar space(QLatin1Char(' '));
    m_children.reserve(level.children.size());
    for (const CaenNode& c : level.children)
        m_children.push_back({geoPlain(c.code + space + c.label + space + c.name), c.docs >= 1});
    m_docs.reserve(qsizetype(level.docs.size()));
    for (const DocDomainDoc& d : level.docs)
        m_docs << geoPlain(d.name + space + d.groupName + space + d.where + space + d.caen);
}

DomainDocsMatch DomainDocsIndex::match(const QString& query, bool showAll) const {
    // Folded the same way as the stored texts, or they would not meet; a query of blanks alone
    // becomes empty.
    const QString needle = geoPlain(query.trimmed());
    DomainDocsMatch out;
    for (qsizetype i = 0; i < qsizetype(m_children.size()); ++i) {
        const Child& c = m_children[size_t(i)];
        // showAll lifts only the hasDocs test: a child without documents must still contain the
        // needle.
        if ((showAll || c.hasDocs) && (needle.isEmpty() || c.text.contains(needle)))
            out.children.push_back(i);
    }
    if (needle.isEmpty()) {
        out.docs.resize(size_t(m_docs.size()));
        // No search: every position from 0 up, in order.
        for (qsizetype i = 0; i < m_docs.size(); ++i)
            out.docs[size_t(i)] = i;
        return out;
    }
    for (qsizetype i = 0; i < m_docs.size(); ++i)
        if (m_docs[i].contains(needle)) out.docs.push_back(i);
    return out;
}

} // namespace quorvane
