/*
 * Splits the bytes of a txt or docx file into trimmed, non-empty paragraphs; other formats give an
 * empty list. For docx, the main XML part is inflated in memory under a size cap and then scanned
 * as plain text for paragraph and text-run tags, without an XML parser, so the prefix w: is
 * expected literally. A docx whose archive or entry cannot be read gives an empty list as well,
 * while passing a cap throws DocsError, so callers have to expect both.
 */
#include "doc_paragraphs.h"

#include "doc_zip.h"
#include "docs_error.h"

#include <QStringView>
#include <memory>

namespace quorvane {

namespace {

// isSpace does not cover U+FEFF, the byte order mark, so it is tested apart; otherwise a line
// holding only that mark would count as a paragraph.
bool trimmable(QChar c) {
    return c.isSpace() || c == QChar(0xFEFF);
}

QString trimmed(QStringView text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && trimmable(text[from]))
        ++from;
    while (to > from && trimmable(text[to - 1]))
        --to;
    return text.mid(from, to - from).toString();
}

bool blank(QChar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

QStringList txtParagraphs(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes); // malformed input becomes U+FFFD
    QStringList out;
    for (const QStringView piece : QStringView(text).split(u'\n')) {
        // "\r\n" ends at the "\n"; its "\r" goes with the trim.
        QString p = trimmed(piece);
        if (!p.isEmpty()) out << p;
    }
    return out;
}

struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The inflated "word/document.xml", or none when the archive or entry is
// missing or unreadable. Throws when it inflates past the cap.
std::optional<QByteArray> documentXml(const QByteArray& bytes) {
    const ZipArchive archive = openZip(bytes);
    if (!archive) return std::nullopt;
    const zip_int64_t index = zip_name_locate(archive.get(), "word/document.xml", 0);
    if (index < 0) return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The declared size lets an oversized entry be refused before anything is inflated; when it is
    // not available, the read loop still applies the cap.
    if (zip_stat_index(archive.get(), zip_uint64_t(index), 0, &stat) == 0 &&
        (stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(kMaxInflatedBytes))
        throw DocsError(QStringLiteral("Documentul este prea mare pentru a fi citit."));
    // Declared after archive and therefore destroyed before it, so the entry is closed while its
    // archive is still open.
    std::unique_ptr<zip_file_t, EntryCloser> entry(
        zip_fopen_index(archive.get(), zip_uint64_t(index), 0));
    if (!entry) return std::nullopt;
    // The declared size may lie: the cap holds on what actually inflates.
    QByteArray out;
    char chunk[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), chunk, sizeof chunk);
        // A read error discards what was inflated so far, so a cut-off document is not returned as
        // a whole one.
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        if (out.size() + n > kMaxInflatedBytes)
            throw DocsError(QStringLiteral("Documentul este prea mare pentru a fi citit."));
        out.append(chunk, qsizetype(n));
    }
    return out;
}

QString unescape(QString text) {
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    // The ampersand comes last: replaced first, "&amp;lt;" would become "&lt;" and then a
    // less-than sign, though it stands for the literal text "&lt;".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// The joined inner texts of the "<w:t …>…</w:t>" runs of one paragraph.
QString runsOf(QStringView para) {
    static const QString open = QStringLiteral("<w:t");
    static const QString close = QStringLiteral("</w:t>");
    QString out;
    qsizetype at = 0;
    for (;;) {
        const qsizetype start = para.indexOf(open, at);
        if (start < 0) break;
        const qsizetype after = start + open.size();
        if (after >= para.size()) break;
        qsizetype inner;
        // The searched text is also the start of longer names such as w:tab, so the next character
        // decides: the end of the tag, a blank before attributes, or another tag to step over.
        if (para[after] == '>') {
            inner = after + 1;
        } else if (blank(para[after])) {
            const qsizetype gt = para.indexOf(u'>', after + 1);
            if (gt < 0) break; // no later run can close its tag either
            inner = gt + 1;
        } else {
            at = start + 1; // "<w:tab/>" and the like
            continue;
        }
        const qsizetype end = para.indexOf(close, inner);
        if (end < 0) break; // no later run can end either
        // Runs are joined with nothing between them, since one word may be spread over several:
        // "Hot" and "ărâre" give "Hotărâre".
        out += para.mid(inner, end - inner);
        if (out.size() > kMaxParagraphChars)
            throw DocsError(
                QStringLiteral("Documentul are un paragraf prea lung pentru a fi citit."));
        at = end + close.size();
    }
    return out;
}

QStringList docxParagraphs(const QByteArray& bytes) {
    const std::optional<QByteArray> xml = documentXml(bytes);
    if (!xml) return {};
    const QString text = QString::fromUtf8(*xml);
    const QStringView all(text);
    static const QString open = QStringLiteral("<w:p");
    static const QString close = QStringLiteral("</w:p>");
    QStringList out;
    qsizetype at = 0;
    for (;;) {
        const qsizetype start = all.indexOf(open, at);
        if (start < 0) break;
        const qsizetype after = start + open.size();
        if (after >= all.size()) break;
        if (!blank(all[after]) && all[after] != '>') {
            at = start + 1; // "<w:pPr>", "<w:proofErr/>" …
            continue;
        }
        const qsizetype end = all.indexOf(close, after + 1);
        // A paragraph without an end tag stops the scan; those collected before it are kept.
        if (end < 0) break;
        const QString p = trimmed(unescape(runsOf(all.mid(start, end - start))));
        if (!p.isEmpty()) out << p;
        at = end + close.size();
    }
    return out;
}

} // namespace

QStringList readParagraphs(DocFormat format, const QByteArray& bytes) {
    switch (format) {
    case DocFormat::txt:
        return txtParagraphs(bytes);
    case DocFormat::docx:
        return docxParagraphs(bytes);
    // DocFormat::unknown also ends here; the empty list does not tell an unsupported format from a
    // file without text.
    default:
        return {};
    }
}

} // namespace quorvane
