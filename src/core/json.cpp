/*
 * Reads and writes JSON for the records: parseJson scans the raw bytes before the library builds a
 * tree, the read helpers take typed values out of it, and dumpJson turns a tree back into compact
 * text. Lookups by key go through find, which treats a missing key, a null and a non-object alike;
 * the helper that called it then chooses between a fallback, an absent value and a JsonTypeError.
 * Refused input leaves as an exception with a Romanian text.
 */
#include "json.h"

#include <QByteArrayView>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace quorvane {

// The static is initialised once, even when threads race to the first call. The key must not
// change afterwards, because a JsonMap index built with one key cannot be searched with another.
const jsonhash::Key& jsonhash::processKey() {
    static const Key key = [] {
        QRandomGenerator* random = QRandomGenerator::system();
        return Key{random->generate64(), random->generate64()};
    }();
    return key;
}

namespace {
// 2^63 is exact as a double, while the largest qint64 is not and would round up to it. The upper
// range checks therefore use >= against this value.
constexpr double kTwo63 = 9223372036854775808.0;

// Being noreturn, it lets callers use a value right after the check that guards it, and lets
// toInteger end without a return.
[[noreturn]] void typeError(const char* key, const char* expected) {
    throw JsonTypeError(QStringLiteral("Răspuns neașteptat: cheia \"%1\" nu este %2.")
                            .arg(QString::fromUtf8(key), QString::fromUtf8(expected)));
}
} // namespace

namespace {
// One pass over the raw bytes, before the parser builds anything: a NUL byte
// (the parser would take it for the end of the input) and nesting beyond the
// limit both make the body malformed. The same pass counts the values for a
// caller that caps them.
void prescan(const QByteArray& bytes, qint64 maxValues) {
    const auto malformed = [] {
        return JsonFormatError(QStringLiteral("Răspunsul serverului nu este JSON valid."));
    };
    int depth = 0;
    // Starts at 1 for the outermost value; each comma and each opening bracket adds one, so [1,2]
    // counts 3 and an empty list counts 2.
    qint64 values = 1;
    const char* at = bytes.constData();
    const char* const end = at + bytes.size();
    while (at < end) {
        switch (*at++) {
        case '\0':
            throw malformed();
        // Texts are consumed here, so that brackets and commas inside them are neither counted nor
        // taken for nesting.
        case '"':
            // To the closing quote; an escaped character is skipped whole.
            while (at < end) {
                const char c = *at++;
                if (c == '"') break;
                if (c == '\0') throw malformed();
                // Without this step the escaped quote in "a\"b" would end the text early, and the
                // rest would be read as structure.
                if (c == '\\' && at < end) {
                    if (*at == '\0') throw malformed();
                    ++at;
                }
            }
            break;
        case ',':
            ++values;
            break;
        case '[':
        case '{':
            ++values;
            if (++depth > kMaxJsonDepth)
                throw JsonFormatError(
                    QStringLiteral("Răspunsul serverului are prea multe niveluri (peste %1).")
                        .arg(kMaxJsonDepth));
            break;
        case ']':
        case '}':
            // Balance and the kind of bracket are not compared here; parseJson leaves both to the
            // parser.
            --depth;
            break;
        default:
            break;
        }
    }
    // A negative limit turns the cap off, which is how the overload without a limit calls this.
    // The test comes after the whole pass, so a NUL byte or excess depth is reported before a high
    // count.
    if (maxValues >= 0 && values > maxValues)
        throw JsonTooLargeError(
            QStringLiteral("Răspunsul serverului are prea multe valori (peste %1).")
                .arg(QLocale(QLocale::Romanian).toString(maxValues)));
}
} // namespace

Json parseJson(const QByteArray& bytes) {
    return parseJson(bytes, -1);
}

void checkJsonBytes(const QByteArray& bytes, qint64 maxValues) {
    prescan(bytes, maxValues);
}

Json parseJson(const QByteArray& bytes, qint64 maxValues) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)decoder.decode(bytes);
    if (decoder.hasError())
        throw JsonFormatError(QStringLiteral("Răspunsul serverului nu este text UTF-8 valid."));
    prescan(bytes, maxValues);
    try {
        return Json::parse(bytes.cbegin(), bytes.cend());
    } catch (const Json::exception&) {
        // Syntax errors and numbers beyond a double ("1e400") alike.
        throw JsonFormatError(QStringLiteral("Răspunsul serverului nu este JSON valid."));
    }
}

namespace {

// With the replace handler, bad UTF-8 comes out as the replacement character; the library's
// default handler would throw.
void writeByLibrary(std::string& out, const Json& value) {
    out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The library writes a text byte for byte when it is valid UTF-8 with no
// quote, backslash or control character: then it is copied at once, where
// the library decodes and copies it a character at a time.
void writeText(std::string& out, const std::string& text) {
    bool special = false;
    unsigned char high = 0;
    for (const char c : text) {
        // Where char is signed, a byte from 0x80 up is negative and would pass for a control
        // character without this cast.
        const auto u = static_cast<unsigned char>(c);
        special |= u < 0x20 || c == '"' || c == '\\';
        // The combined bits reach 0x80 only if some byte does, so plain ASCII text skips the UTF-8
        // check.
        high |= u;
    }
    if (special ||
        (high >= 0x80 && !QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8())) {
        writeByLibrary(out, Json(text));
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

// The library's compact form; numbers other than whole ones keep its own
// writing.
void writeValue(std::string& out, const Json& value) {
    switch (value.type()) {
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = value.cbegin(); it != value.cend(); ++it) {
            if (!first) out += ',';
            first = false;
            writeText(out, it.key());
            out += ':';
            writeValue(out, it.value());
        }
        out += '}';
        return;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json& item : value) {
            if (!first) out += ',';
            first = false;
            writeValue(out, item);
        }
        out += ']';
        return;
    }
    case Json::value_t::string:
        writeText(out, value.get_ref<const std::string&>());
        return;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    case Json::value_t::null:
        out += "null";
        return;
    case Json::value_t::number_integer:
        out += std::to_string(value.get<std::int64_t>());
        return;
    case Json::value_t::number_unsigned:
        out += std::to_string(value.get<std::uint64_t>());
        return;
    default:
        writeByLibrary(out, value);
        return;
    }
}

// The length of dumpJson(value) when no text in it needs an escape; -1 for
// a value holding a real number or anything else not written here.
qsizetype plainSize(const Json& value) {
    qsizetype size = 0;
    switch (value.type()) {
    case Json::value_t::object:
        // With n members there are two braces and n - 1 commas, hence n + 1. For {"a":1} that is
        // 2, plus 1 + 3 + 1 for the member: 7 characters.
        size = value.empty() ? 2 : qsizetype(value.size()) + 1; // braces and commas
        for (auto it = value.cbegin(); it != value.cend(); ++it) {
            const qsizetype member = plainSize(it.value());
            // The -1 must go up at once; added to the sum it would turn into a believable length.
            if (member < 0) return -1;
            size += qsizetype(it.key().size()) + 3 + member; // quotes and colon
        }
        return size;
    case Json::value_t::array:
        size = value.empty() ? 2 : qsizetype(value.size()) + 1;
        for (const Json& item : value) {
            const qsizetype one = plainSize(item);
            if (one < 0) return -1;
            size += one;
        }
        return size;
    case Json::value_t::string:
        return qsizetype(value.get_ref<const std::string&>().size()) + 2;
    case Json::value_t::boolean:
        return value.get<bool>() ? 4 : 5;
    case Json::value_t::null:
        return 4;
    case Json::value_t::number_integer:
        return qsizetype(std::to_string(value.get<std::int64_t>()).size());
    case Json::value_t::number_unsigned:
        return qsizetype(std::to_string(value.get<std::uint64_t>()).size());
    default:
        return -1;
    }
}

} // namespace

bool isDumpOf(QByteArrayView text, const Json& value) {
    // Without a backslash every text in it is its own written form (the parser
    // takes no raw control character nor bad UTF-8), and all that sets it
    // apart from what dumpJson writes (spaces, a repeated key, "-0") only
    // lengthens it: then the same length is the same bytes.
    if (text.isEmpty() || std::memchr(text.data(), '\\', std::size_t(text.size()))) return false;
    // Equal length proves equal bytes only for a value parsed from this very text: "12" set
    // against an unrelated 34 would match as well.
    return plainSize(value) == text.size();
}

QByteArray dumpJson(const Json& value) {
    std::string out;
    writeValue(out, value);
    return QByteArray(out.data(), qsizetype(out.size()));
}

// A string comes back without quotes, so the text "5" and the number 5 give the same result.
QString jsonText(const Json& value) {
    if (value.is_string()) return qs(value.get<std::string>());
    return qs(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

namespace read {

// The pointer leads into obj and is good only while obj lives and stays unchanged, since JsonMap
// keeps its members in a vector that may move them on insert or erase.
const Json* find(const Json& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

// The fallback stands in for a missing or null value only; another type still throws from textOpt.
// The integer, real and boolean helpers follow the same pattern.
QString text(const Json& obj, const char* key, const QString& fallback) {
    auto v = textOpt(obj, key);
    return v ? *v : fallback;
}

std::optional<QString> textOpt(const Json& obj, const char* key) {
    const Json* v = find(obj, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) typeError(key, "text");
    return qs(v->get_ref<const std::string&>());
}

qint64 toInteger(const Json& v, const char* key) {
    // Unsigned is asked first because the library's is_number_integer is true for unsigned values
    // too, and the range check would then be skipped.
    if (v.is_number_unsigned()) {
        // 2^63 and above do not fit: a cast would read them as negative.
        const auto u = v.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max())) typeError(key, "număr");
        return qint64(u);
    }
    if (v.is_number_integer()) return v.get<qint64>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Outside the 64-bit range such a reply is malformed, not clamped.
        if (!std::isfinite(d) || d >= kTwo63 || d < -kTwo63) typeError(key, "număr");
        // The check above has ruled out NaN and values out of range, so the optional is filled and
        // nothing is clamped: -2.9 gives -2.
        return *clampedInteger(d);
    }
    typeError(key, "număr");
}

std::optional<qint64> clampedInteger(double d, qint64 lo, qint64 hi) {
    // Only NaN gives nothing; an infinity passes on and ends at the limit on its side.
    if (std::isnan(d)) return std::nullopt;
    const double t = std::trunc(d);
    // Compared as reals first: only a value inside [-2^63, 2^63) may be cast.
    qint64 n = 0;
    if (t >= kTwo63)
        n = kIntegerMax;
    else if (t < -kTwo63)
        n = kIntegerMin;
    else
        n = static_cast<qint64>(t);
    // lo must not be above hi, as std::clamp requires. With limits 0 and 100, 250.7 is cut to 250
    // and then clamped to 100.
    return std::clamp(n, lo, hi);
}

std::optional<qint64> clampedInteger(const Json& v, qint64 lo, qint64 hi) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        // The comparison is made unsigned, before the cast. A value from 2^63 up becomes
        // kIntegerMax here, where toInteger throws.
        return std::clamp(u > std::uint64_t(kIntegerMax) ? kIntegerMax : qint64(u), lo, hi);
    }
    if (v.is_number_integer()) return std::clamp(v.get<qint64>(), lo, hi);
    if (v.is_number_float()) return clampedInteger(v.get<double>(), lo, hi);
    return std::nullopt;
}

std::optional<int> clampedInt(const Json& v) {
    const auto n =
        clampedInteger(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (!n) return std::nullopt;
    // The bounds passed above are those of int, so this cast loses nothing; with a 32-bit int,
    // 3000000000 gives 2147483647.
    return int(*n);
}

qint64 integer(const Json& obj, const char* key, qint64 fallback) {
    auto v = integerOpt(obj, key);
    return v ? *v : fallback;
}

std::optional<qint64> integerOpt(const Json& obj, const char* key) {
    const Json* v = find(obj, key);
    if (!v) return std::nullopt;
    return toInteger(*v, key);
}

double real(const Json& obj, const char* key, double fallback) {
    auto v = realOpt(obj, key);
    return v ? *v : fallback;
}

std::optional<double> realOpt(const Json& obj, const char* key) {
    const Json* v = find(obj, key);
    if (!v) return std::nullopt;
    // Whole numbers pass as well and are converted, so 3 reads as 3.0.
    if (!v->is_number()) typeError(key, "număr");
    return v->get<double>();
}

bool boolean(const Json& obj, const char* key, bool fallback) {
    auto v = booleanOpt(obj, key);
    return v ? *v : fallback;
}

std::optional<bool> booleanOpt(const Json& obj, const char* key) {
    const Json* v = find(obj, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) typeError(key, "adevărat/fals");
    return v->get<bool>();
}

QStringList texts(const Json& obj, const char* key) {
    const Json* v = find(obj, key);
    QStringList out;
    if (!v || !v->is_array()) return out;
    for (const auto& item : *v) {
        // A null item becomes a null QString instead of being dropped, so the items after it keep
        // their positions.
        if (item.is_null())
            out << QString();
        else if (item.is_string())
            out << qs(item.get_ref<const std::string&>());
        else
            typeError(key, "listă de texte");
    }
    return out;
}

std::optional<QStringList> textsOpt(const Json& obj, const char* key) {
    // Asking find first keeps an absent list apart from an empty one, which texts alone returns
    // alike.
    if (!find(obj, key)) return std::nullopt;
    return texts(obj, key);
}

// Unlike boolean, this does not throw on another type: 1 and "true" both read as false.
bool flag(const Json& obj, const char* key) {
    const Json* v = find(obj, key);
    return v && v->is_boolean() && v->get<bool>();
}

qint64 requiredInteger(const Json& obj, const char* key) {
    const Json* v = find(obj, key);
    if (!v) typeError(key, "prezentă");
    return toInteger(*v, key);
}

QString requiredText(const Json& obj, const char* key) {
    const Json* v = find(obj, key);
    if (!v) typeError(key, "prezentă");
    if (!v->is_string()) typeError(key, "text");
    return qs(v->get_ref<const std::string&>());
}

// Where booleanOpt throws on a value of another type, this one treats it as absent.
std::optional<bool> truthOpt(const Json& obj, const char* key) {
    const Json* v = find(obj, key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

// Nothing is skipped or refused: a null item becomes the text "null", and a nested list its
// compact JSON.
QStringList textForms(const Json& list) {
    QStringList out;
    if (!list.is_array()) return out;
    for (const auto& item : list)
        out << jsonText(item);
    return out;
}

const Json& object(const Json& obj, const char* key) {
    // Static because a reference to it is returned; a local object would be gone by then.
    // Otherwise the reference leads into obj, which must outlive its use.
    static const Json empty = Json::object();
    const Json* v = find(obj, key);
    return v && v->is_object() ? *v : empty;
}

void requireObject(const Json& reply) {
    // Null is tested first: it is not an object either, and would otherwise lose its own exception
    // type.
    if (reply.is_null()) throw EmptyReplyError();
    if (!reply.is_object())
        throw JsonTypeError(QStringLiteral("Răspuns neașteptat: serverul nu a trimis un obiect."));
}

// An empty list passes. The items are all checked before replyList converts the first one, so a
// bad item yields no partial result.
void requireObjectList(const Json& reply) {
    if (reply.is_null()) throw EmptyReplyError();
    if (!reply.is_array())
        throw JsonTypeError(QStringLiteral("Răspuns neașteptat: serverul nu a trimis o listă."));
    for (const auto& item : reply)
        if (!item.is_object())
            throw JsonTypeError(QStringLiteral(
                "Răspuns neașteptat: lista conține un element care nu este obiect."));
}

} // namespace read

namespace write {
Json texts(const QStringList& list) {
    // Starting from an explicit array makes an empty list come out as [], where a default Json
    // would be null.
    Json out = Json::array();
    for (const auto& s : list)
        out.push_back(ss(s));
    return out;
}
} // namespace write

} // namespace quorvane
