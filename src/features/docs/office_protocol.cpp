/*
 * Builds the JSON texts sent to a page and checks what a page sends back. Most outgoing messages
 * are small Json objects dumped to text; the document load is spliced by hand around its Base64.
 * Incoming text goes through readPageMessage, whose reader walks the outer object itself and
 * leaves nested values to parseJson, and the PageMessage getters then yield a member only if it
 * has the asked type. strictBase64 and validPageBytes judge document bytes. Nothing here keeps
 * state between calls.
 */
#include "office_protocol.h"

#include "doc_zip.h"

#include <array>
#include <memory>
#include <type_traits>

namespace quorvane::office {

namespace {

QString dump(const Json& message) {
    return QString::fromUtf8(dumpJson(message));
}

Json typed(const char* type) {
    Json message = Json::object();
    message["type"] = type;
    return message;
}

} // namespace

// docx and txt share a page, while pptx has none, so a caller must be ready for an empty result.
std::optional<QString> pageOf(DocFormat format) {
    switch (format) {
    case DocFormat::docx:
    case DocFormat::txt:
        return QStringLiteral("docs.html");
    case DocFormat::xlsx:
        return QStringLiteral("sheets.html");
    case DocFormat::pdf:
        return QStringLiteral("pdf.html");
    case DocFormat::pptx:
    case DocFormat::other:
    case DocFormat::unknown:
        break;
    }
    return std::nullopt;
}

QString tooLargeText() {
    return QStringLiteral("depășește 50 MiB.");
}

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Base64 written straight into the message's own characters.
void encodeBase64(const QByteArray& bytes, char16_t* out) {
    // The caller must have made room at out for (n + 2) / 3 * 4 characters; nothing here checks
    // it. Reading as uchar keeps bytes from 0x80 up from turning negative and spilling into the
    // neighbouring bits.
    const auto* in = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; i + 2 < n; i += 3) {
        const quint32 v = quint32(in[i]) << 16 | quint32(in[i + 1]) << 8 | in[i + 2];
        *out++ = char16_t(kAlphabet[v >> 18]);
        *out++ = char16_t(kAlphabet[(v >> 12) & 63]);
        *out++ = char16_t(kAlphabet[(v >> 6) & 63]);
        *out++ = char16_t(kAlphabet[v & 63]);
    }
    // One or two bytes are left: missing bits count as zero and missing characters become '='. The
    // byte 0x4D gives v = 0x4D0000, values 19 and 16, so "TQ=="; 0x4D 0x61 gives "TWE=".
    if (i < n) {
        const bool two = i + 1 < n;
        const quint32 v = quint32(in[i]) << 16 | (two ? quint32(in[i + 1]) << 8 : 0);
        *out++ = char16_t(kAlphabet[v >> 18]);
        *out++ = char16_t(kAlphabet[(v >> 12) & 63]);
        *out++ = two ? char16_t(kAlphabet[(v >> 6) & 63]) : u'=';
        *out++ = u'=';
    }
}

} // namespace

// The name goes through dumpJson, which quotes and escapes it. The Base64 alphabet holds nothing
// that JSON must escape, so the document can stand raw between the quotes that head and tail
// supply.
QString loadMessage(const QString& name, const QByteArray& bytes, bool readOnly) {
    // The document's Base64 goes straight into the text: a document of tens
    // of megabytes is not held again as bytes, as JSON and as text.
    const QString head = QStringLiteral("{\"type\":\"load\",\"name\":") +
                         QString::fromUtf8(dumpJson(Json(ss(name)))) +
                         QStringLiteral(",\"b64\":\"");
    const QLatin1String tail(readOnly ? "\",\"readOnly\":true}" : "\",\"readOnly\":false}");
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8,
    // no bytes give 0. encodeBase64 writes exactly this many, so no gap is left before the tail.
    const qsizetype encoded = (bytes.size() + 2) / 3 * 4;
    QString out;
    out.reserve(head.size() + encoded + tail.size());
    out += head;
    const qsizetype at = out.size();
    out.resize(at + encoded);
    // The pointer is taken after the resize, since growing a string may move its buffer.
    encodeBase64(bytes, reinterpret_cast<char16_t*>(out.data()) + at);
    out += tail;
    return out;
}

QString modeMessage() {
    Json m = typed("mode");
    m["edit"] = true;
    return dump(m);
}

QString exportMessage(qint64 id) {
    Json m = typed("export");
    m["id"] = id;
    return dump(m);
}

QString findMessage() {
    return dump(typed("find"));
}

QString clipboardTextMessage(const QString& text) {
    Json m = typed("clipboard-text");
    m["text"] = ss(text);
    return dump(m);
}

QString zoomMessage(int dir) {
    Json m = typed("zoom");
    m["dir"] = dir;
    return dump(m);
}

QString errorMessage(const QString& text) {
    Json m = typed("error");
    m["text"] = ss(text);
    return dump(m);
}

QString PageMessage::text(const char* key) const {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? qs(it->get<std::string>()) : QString();
}

// A missing flag and one of another type both give none, which the caller can tell apart from
// false.
std::optional<bool> PageMessage::flag(const char* key) const {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

std::optional<qint64> PageMessage::number(const char* key) const {
    const auto it = body.find(key);
    // A floating-point value, or digits held in a text, give none too.
    if (it == body.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<qint64>();
}

bool PageMessage::has(const char* key) const {
    return body.contains(key);
}

// The view points into body, so it is good only while this message lives and body is unchanged.
// Unlike text(), it copies nothing.
QByteArrayView PageMessage::utf8(const char* key) const {
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string()) return {};
    const std::string& text = it->get_ref<const std::string&>();
    return QByteArrayView(text.data(), qsizetype(text.size()));
}

namespace {

// A page message: one JSON object. Its members' texts are read here in one
// sweep each; any other value (a number, a nested object) is cut out whole
// and read by the JSON reader, which also judges it.
class MessageReader {
public:
    // Keeps a bare pointer into the text, which must outlive the reader.
    explicit MessageReader(QStringView text) : m_s(text.utf16()), m_n(text.size()) {}

    // Reads name and value pairs until the closing brace. After a comma the loop expects another
    // name, so {"a":1,} is refused. On failure out may be half filled and must be dropped, as
    // readPageMessage does.
    bool object(Json& out) {
        space();
        if (!take(u'{')) return false;
        out = Json::object();
        space();
        if (take(u'}')) return finished();
        for (;;) {
            space();
            std::string key;
            if (!string(key)) return false;
            space();
            if (!take(u':')) return false;
            space();
            Json value;
            if (!member(value)) return false;
            out[key] = std::move(value); // a repeated name keeps its last value
            space();
            if (take(u',')) continue;
            if (take(u'}')) return finished();
            return false;
        }
    }

private:
    bool finished() {
        space();
        // Only blanks may follow the closing brace; anything else refuses the whole message.
        return m_i == m_n;
    }
    void space() {
        while (m_i < m_n &&
               (m_s[m_i] == u' ' || m_s[m_i] == u'\t' || m_s[m_i] == u'\n' || m_s[m_i] == u'\r'))
            ++m_i;
    }
    // Moves on only when the character matches, so a caller can try one character and then
    // another, as object() does with the comma and the brace.
    bool take(char16_t c) {
        if (m_i < m_n && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }

    bool member(Json& value) {
        if (m_i < m_n && m_s[m_i] == u'"') {
            std::string text;
            if (!string(text)) return false;
            value = std::move(text);
            return true;
        }
        const qsizetype start = m_i;
        // A value of no length, as in {"a":}, is refused here.
        if (!skipValue() || m_i == start) return false;
        try {
            // skipValue counts brackets without matching their kinds, so the piece may still be
            // malformed, as in [1}. The reader's Failure is turned into a plain refusal of the
            // message.
            value = parseJson(QStringView(m_s + start, m_i - start).toUtf8());
        } catch (const Failure&) {
            return false;
        }
        return true;
    }

    // Past one value that is not a text at this level: up to the comma or
    // brace that ends it, nested brackets and the texts in them included.
    bool skipValue() {
        // For [1,{"a":"}"}] the depth goes 1, 2, then string() steps over the quoted brace, then 1
        // and 0, and m_i stops just behind the last bracket.
        int depth = 0;
        while (m_i < m_n) {
            const char16_t c = m_s[m_i];
            if (c == u'"') {
                std::string ignored;
                if (!string(ignored)) return false;
                continue;
            }
            if (c == u'{' || c == u'[') {
                ++depth;
            } else if (c == u'}' || c == u']') {
                // At depth 0 this bracket closes the enclosing object, so it is left for object()
                // to take.
                if (depth == 0) return true;
                if (--depth == 0) {
                    ++m_i;
                    return true;
                }
            } else if (c == u',' && depth == 0) {
                return true;
            }
            ++m_i;
        }
        // The text ran out. Open brackets mean a broken value; otherwise object() refuses it for
        // want of its closing brace.
        return depth == 0;
    }

    static int hex(char16_t c) {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        return -1;
    }
    // Reads the four hex digits of an escape, highest first: 00e9 gives 0xE9. m_i moves only once
    // all four are good.
    bool unit(char16_t& out) {
        if (m_n - m_i < 4) return false;
        int v = 0;
        for (int k = 0; k < 4; ++k) {
            const int h = hex(m_s[m_i + k]);
            if (h < 0) return false;
            v = v * 16 + h;
        }
        m_i += 4;
        out = char16_t(v);
        return true;
    }

    // A JSON text, as UTF-8. Runs without escapes are taken whole.
    bool string(std::string& out) {
        if (!take(u'"')) return false;
        QString escaped; // only once an escape turned up
        bool anyEscape = false;
        for (;;) {
            // Each round finds the run up to the next quote, backslash or control character, then
            // deals with that one character.
            qsizetype j = m_i;
            while (j < m_n && m_s[j] != u'"' && m_s[j] != u'\\' && m_s[j] >= 0x20)
                ++j;
            // Refuses a text that never closes, and a raw character below 0x20, which JSON allows
            // only as an escape.
            if (j >= m_n || m_s[j] < 0x20) return false;
            const QStringView run(m_s + m_i, j - m_i);
            // The whole text is a single run, so it goes out directly without being gathered in a
            // QString.
            if (m_s[j] == u'"' && !anyEscape) {
                assign(out, run);
                m_i = j + 1;
                return true;
            }
            anyEscape = true;
            escaped.append(run);
            m_i = j + 1;
            if (m_s[j] == u'"') break;
            if (m_i >= m_n) return false;
            const char16_t e = m_s[m_i++];
            switch (e) {
            case u'"':
                escaped.append(QChar(u'"'));
                break;
            case u'\\':
                escaped.append(QChar(u'\\'));
                break;
            case u'/':
                escaped.append(QChar(u'/'));
                break;
            case u'b':
                escaped.append(QChar(u'\b'));
                break;
            case u'f':
                escaped.append(QChar(u'\f'));
                break;
            case u'n':
                escaped.append(QChar(u'\n'));
                break;
            case u'r':
                escaped.append(QChar(u'\r'));
                break;
            case u't':
                escaped.append(QChar(u'\t'));
                break;
            case u'u': {
                char16_t high = 0;
                if (!unit(high)) return false;
                // A character above U+FFFF is escaped as two units, high then low: d83d and de00
                // make U+1F600. Half a pair is refused, since it has no UTF-8 form.
                if (QChar::isLowSurrogate(high)) return false;
                if (QChar::isHighSurrogate(high)) {
                    char16_t low = 0;
                    if (!take(u'\\') || !take(u'u') || !unit(low) || !QChar::isLowSurrogate(low))
                        return false;
                    escaped.append(QChar(high));
                    escaped.append(QChar(low));
                } else {
                    escaped.append(QChar(high));
                }
                break;
            }
            default:
                return false;
            }
        }
        const QByteArray utf8 = escaped.toUtf8();
        out.assign(utf8.constData(), size_t(utf8.size()));
        return true;
    }

    // A long ASCII text (a document's Base64) is narrowed in place rather
    // than held once more as UTF-8 on the way.
    static void assign(std::string& out, QStringView run) {
        const char16_t* p = run.utf16();
        const qsizetype n = run.size();
        // The OR of all units stays below 0x80 only if each one does: 0x41 | 0xE9 is 0xE9, which
        // sends the run to toUtf8.
        char16_t any = 0;
        for (qsizetype k = 0; k < n; ++k)
            any |= p[k];
        if (any < 0x80) {
            out.resize(size_t(n));
            for (qsizetype k = 0; k < n; ++k)
                out[size_t(k)] = char(p[k]);
            return;
        }
        const QByteArray utf8 = run.toUtf8();
        out.assign(utf8.constData(), size_t(utf8.size()));
    }

    const char16_t* m_s;
    qsizetype m_n;
    qsizetype m_i = 0;
};

} // namespace

// A missing or non-text "type" does not refuse the message: type stays empty and the caller
// decides.
std::optional<PageMessage> readPageMessage(QStringView text) {
    Json body;
    if (!MessageReader(text).object(body)) return std::nullopt;
    PageMessage message;
    const auto type = body.find("type");
    if (type != body.end() && type->is_string()) message.type = qs(type->get<std::string>());
    // Moved only after the last use of the iterator above, which points into body.
    message.body = std::move(body);
    return message;
}

namespace {

// Maps a character code to its value from 0 to 63, and any other to -1. '=' is among those, so
// padding in the middle of a text is refused.
constexpr std::array<qint8, 128> kBase64 = [] {
    std::array<qint8, 128> t{};
    t.fill(-1);
    for (int i = 0; i < 26; ++i) {
        t['A' + i] = qint8(i);
        t['a' + i] = qint8(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        t['0' + i] = qint8(52 + i);
    t['+'] = 62;
    t['/'] = 63;
    return t;
}();

template <typename Char> std::optional<QByteArray> decodeBase64(const Char* s, qsizetype n) {
    if (n % 4 != 0) return std::nullopt;
    // Counting goes up to three, one more than is allowed, so that "A===" and "====" are
    // recognised and refused.
    qsizetype pad = 0;
    while (pad < n && pad < 3 && s[n - 1 - pad] == Char('='))
        ++pad;
    if (pad > 2) return std::nullopt;
    // Four characters make three bytes, less one for each '=': "TQ==" gives 3 - 2 = 1. The buffer
    // starts uninitialized, and the steps below fill exactly this size.
    QByteArray out(n / 4 * 3 - pad, Qt::Uninitialized);
    char* o = out.data();
    const auto value = [](Char c) -> int {
        // Made unsigned first, because a negative char would pass the test against 128 and index
        // before the table.
        const auto u = static_cast<std::make_unsigned_t<Char>>(c);
        return u < 128 ? kBase64[u] : -1;
    };
    const qsizetype whole = n - (pad ? 4 : 0);
    for (qsizetype i = 0; i < whole; i += 4) {
        const int a = value(s[i]), b = value(s[i + 1]), c = value(s[i + 2]), d = value(s[i + 3]);
        // -1 has every bit set, so one bad character makes the OR negative.
        if ((a | b | c | d) < 0) return std::nullopt;
        const quint32 v = quint32(a) << 18 | quint32(b) << 12 | quint32(c) << 6 | quint32(d);
        *o++ = char(v >> 16);
        *o++ = char(v >> 8);
        *o++ = char(v);
    }
    if (pad) {
        const qsizetype i = whole;
        const int a = value(s[i]), b = value(s[i + 1]);
        // With two '=' the third value counts as 0 and one byte comes out: "TQ==" has a = 19 and b
        // = 16, so v = 0x4D0000 and the byte is 0x4D.
        const int c = pad == 1 ? value(s[i + 2]) : 0;
        if ((a | b | c) < 0) return std::nullopt;
        const quint32 v = quint32(a) << 18 | quint32(b) << 12 | quint32(c) << 6;
        *o++ = char(v >> 16);
        if (pad == 1) *o++ = char(v >> 8);
    }
    return out;
}

} // namespace

std::optional<QByteArray> strictBase64(QStringView text) {
    return decodeBase64(text.utf16(), text.size());
}

std::optional<QByteArray> strictBase64(QByteArrayView text) {
    return decodeBase64(text.data(), text.size());
}

namespace {

bool zipWithEntries(const QByteArray& bytes) {
    if (bytes.isEmpty()) return false;
    // ZIP_CHECKCONS asks libzip for extra consistency checks on opening. The archive is tested
    // before its entries are counted, since a failed opening leaves nothing to count.
    const ZipArchive archive = openZip(bytes, ZIP_CHECKCONS);
    return archive && zip_get_num_entries(archive.get(), 0) > 0;
}

} // namespace

bool validPageBytes(DocFormat format, const QByteArray& bytes) {
    switch (format) {
    case DocFormat::txt:
        return true;
    case DocFormat::docx:
    case DocFormat::xlsx:
        return zipWithEntries(bytes);
    default:
        // The remaining formats are checked only for having any bytes.
        return !bytes.isEmpty();
    }
}

} // namespace quorvane::office
