/*
 * Turns text taken from web pages into readable plain text: decodeReferences resolves character
 * references in one pass, then cleanHtmlText folds blanks line by line and limits runs of line
 * breaks. Decoding comes first, so that blanks and breaks written as references are folded like
 * typed ones.
 */
#include "html_text.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace quorvane {

namespace {

const QHash<QString, QString>& namedEntities() {
    static const QHash<QString, QString> table{
        {"nbsp", " "},        {"amp", "&"},        {"lt", "<"},          {"gt", ">"},
        {"quot", "\""},       {"apos", "'"},       {"rsquo", "\u2019"},  {"lsquo", "\u2018"},
        {"rdquo", "\u201D"},  {"ldquo", "\u201C"}, {"sbquo", "\u201A"},  {"bdquo", "\u201E"},
        {"hellip", "\u2026"}, {"mdash", "\u2014"}, {"ndash", "\u2013"},  {"laquo", "\u00AB"},
        {"raquo", "\u00BB"},  {"copy", "\u00A9"},  {"reg", "\u00AE"},    {"trade", "\u2122"},
        {"euro", "\u20AC"},   {"deg", "\u00B0"},   {"middot", "\u00B7"}, {"bull", "\u2022"},
        {"shy", ""},          {"zwj", ""},         {"zwnj", ""},
    };
    return table;
}

// A code point as text; NUL, lone surrogates and values past U+10FFFF would
// make invalid text, so they become the replacement character.
QString codePointText(quint32 cp) {
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return QStringLiteral("\uFFFD");
    const char32_t c = cp;
    return QString::fromUcs4(&c, 1);
}

// Decoded output is not scanned again, so "&amp;lt;" gives "&lt;" and not "<".
QString decodeReferences(const QString& text) {
    // The digit limits keep each number within 32 bits, so toUInt cannot overflow; a longer
    // reference does not match and stays as written.
    static const QRegularExpression ref(
        QStringLiteral("&(#x[0-9a-fA-F]{1,6}|#[0-9]{1,7}|[a-zA-Z]{2,8});"));
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    auto it = ref.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString body = m.captured(1);
        if (body.startsWith("#x")) {
            out += codePointText(body.mid(2).toUInt(nullptr, 16));
        } else if (body.startsWith('#')) {
            out += codePointText(body.mid(1).toUInt(nullptr, 10));
        } else {
            // Lower case lets "&NBSP;" match as well; an unknown name is put back unchanged.
            auto found = namedEntities().constFind(body.toLower());
            out += found != namedEntities().cend() ? *found : m.captured(0);
        }
    }
    out += QStringView(text).mid(last);
    return out;
}

} // namespace

QString cleanHtmlText(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\x{00A0}\\x{2007}\\x{202F}]+"));
    static const QRegularExpression manyBreaks(QStringLiteral("\\n{3,}"));
    QStringList lines = decodeReferences(text).split('\n');
    // Trimming before the join empties lines that held only blanks, so that manyBreaks sees them:
    // "a\n \n \nb" becomes "a\n\nb".
    for (QString& line : lines)
        line = line.replace(blanks, QStringLiteral(" ")).trimmed();
    QString joined = lines.join('\n');
    joined.replace(manyBreaks, QStringLiteral("\n\n"));
    return joined.trimmed();
}

} // namespace quorvane
