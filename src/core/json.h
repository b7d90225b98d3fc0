#pragma once

// One set of JSON reading and writing helpers for every record.
//
// Rule letters used by the records:
//   T  text (required reads "" when missing/null; optional stays absent)
//   N  integer (reals truncated toward zero)
//   B  boolean
//   O  nested record, any non-object reads as an empty object
//   OO optional nested record
//   L  list of records, LO optional list, LT list of texts
//   E  enumeration by wire name, unknown otherwise; EO optional
// A value of the wrong JSON type under T, N, B or LT throws JsonTypeError.

#include "failure.h"
#include "json_map.h"

#include <nlohmann/json.hpp>

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace quorvane {

// Objects keep their members in insertion order, with a hash index for lookups.
using Json = nlohmann::basic_json<JsonMap>;

class JsonTypeError : public Failure {
public:
    explicit JsonTypeError(const QString& what) : Failure(what) {}
};

// A successful reply without a body where a record or a list was expected.
class EmptyReplyError final : public JsonTypeError {
public:
    EmptyReplyError() : JsonTypeError(QStringLiteral("Serverul a trimis un răspuns gol.")) {}
};

inline QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string ss(const QString& s) {
    return s.toStdString();
}

// Parses bytes as strict UTF-8 JSON; throws JsonFormatError on failure, with a
// Romanian text and nothing of the parser's own message. Values nested deeper
// than kMaxJsonDepth are refused before parsing: printing, copying and
// comparing a value recurse once per level.
class JsonFormatError : public Failure {
public:
    explicit JsonFormatError(const QString& what) : Failure(what) {}
};
constexpr int kMaxJsonDepth = 256;
Json parseJson(const QByteArray& bytes);
// A body with more values than a caller takes into memory: each value costs
// far more once parsed than its text, so a byte cap alone does not bound it.
class JsonTooLargeError final : public JsonFormatError {
public:
    explicit JsonTooLargeError(const QString& what) : JsonFormatError(what) {}
};
// The same, refusing with JsonTooLargeError a body of more than maxValues
// values (counted by the same pass, before parsing; an upper bound: every
// array, object and separator counts).
Json parseJson(const QByteArray& bytes, qint64 maxValues);
// The checks parseJson makes of the bytes before it parses them, thrown alike;
// for a reader that parses them by other means.
void checkJsonBytes(const QByteArray& bytes, qint64 maxValues);
QByteArray dumpJson(const Json& value);
// Whether text, which parses to value, is already byte for byte what
// dumpJson(value) writes; cheap against writing it (false for any text with
// an escape or a real number, which it does not try to tell).
bool isDumpOf(QByteArrayView text, const Json& value);

// The text form of any JSON value: a string as itself, others as their JSON text.
QString jsonText(const Json& value);

namespace read {

const Json* find(const Json& obj, const char* key); // null when missing or null

// T
QString text(const Json& obj, const char* key, const QString& fallback = {});
std::optional<QString> textOpt(const Json& obj, const char* key);
// N
qint64 integer(const Json& obj, const char* key, qint64 fallback = 0);
std::optional<qint64> integerOpt(const Json& obj, const char* key);
qint64 toInteger(const Json& value, const char* key); // number → truncated, else JsonTypeError

// Every place a server number becomes an integer goes through these: a cast
// of a real beyond the target's range, or arithmetic on an extreme value, is
// undefined. A real is truncated toward zero, then anything beyond [lo, hi] is
// clamped to the nearer end; NaN and values that are not numbers give nothing.
constexpr qint64 kIntegerMin = std::numeric_limits<qint64>::min();
constexpr qint64 kIntegerMax = std::numeric_limits<qint64>::max();
std::optional<qint64> clampedInteger(double value, qint64 lo = kIntegerMin,
                                     qint64 hi = kIntegerMax);
std::optional<qint64> clampedInteger(const Json& value, qint64 lo = kIntegerMin,
                                     qint64 hi = kIntegerMax);
// The same within the range of an int, for counts, sizes and levels shown or
// used in arithmetic.
std::optional<int> clampedInt(const Json& value);
template <std::integral I> I clampTo(qint64 value) {
    if constexpr (sizeof(I) < sizeof(qint64) || std::is_unsigned_v<I>)
        return I(std::clamp<qint64>(
            value, qint64(std::numeric_limits<I>::min()),
            qint64(std::min<quint64>(std::numeric_limits<I>::max(), quint64(kIntegerMax)))));
    else
        return I(value);
}
// Reals (kept with a fraction)
double real(const Json& obj, const char* key, double fallback = 0);
std::optional<double> realOpt(const Json& obj, const char* key);
// B
bool boolean(const Json& obj, const char* key, bool fallback = false);
std::optional<bool> booleanOpt(const Json& obj, const char* key);
// LT
QStringList texts(const Json& obj, const char* key);
std::optional<QStringList> textsOpt(const Json& obj, const char* key);

// Rules of the core records: a flag is true only for exactly true; a required
// key that is missing fails the read; "truth value or null" keeps only booleans.
bool flag(const Json& obj, const char* key);
qint64 requiredInteger(const Json& obj, const char* key);
QString requiredText(const Json& obj, const char* key);
std::optional<bool> truthOpt(const Json& obj, const char* key);
// Each item of a JSON list in its text form.
QStringList textForms(const Json& list);

// O: the object under key, or an empty object for any other value.
const Json& object(const Json& obj, const char* key);

template <typename R> R record(const Json& obj, const char* key) {
    return R::fromJson(object(obj, key));
}
template <typename R> std::optional<R> recordOpt(const Json& obj, const char* key) {
    if (!find(obj, key)) return std::nullopt;
    return R::fromJson(object(obj, key));
}
template <typename R> std::vector<R> listOf(const Json& value) {
    std::vector<R> out;
    if (!value.is_array()) return out;
    static const Json empty = Json::object();
    for (const auto& item : value)
        out.push_back(R::fromJson(item.is_object() ? item : empty));
    return out;
}
template <typename R> std::vector<R> list(const Json& obj, const char* key) {
    const Json* v = find(obj, key);
    return v ? listOf<R>(*v) : std::vector<R>{};
}
template <typename R> std::optional<std::vector<R>> listOpt(const Json& obj, const char* key) {
    const Json* v = find(obj, key);
    if (!v) return std::nullopt;
    return listOf<R>(*v);
}

// Whole replies: a record must arrive as an object and a list as a list of
// objects; anything else (an empty body too) throws JsonTypeError.
void requireObject(const Json& reply);
void requireObjectList(const Json& reply);
template <typename R> R reply(const Json& value) {
    requireObject(value);
    return R::fromJson(value);
}
template <typename R> std::vector<R> replyList(const Json& value) {
    requireObjectList(value);
    std::vector<R> out;
    for (const auto& item : value)
        out.push_back(R::fromJson(item));
    return out;
}

} // namespace read

// Enumerations travel by the member's name. Each enum E provides
//   template <> struct EnumNames<E> { static constexpr std::array names{...}; };
// listing the wire names in declaration order, and a member `unknown`.
template <typename E> struct EnumNames;

template <typename E> QString wireName(E value) {
    const auto& names = EnumNames<E>::names;
    const auto i = static_cast<std::size_t>(value);
    return i < names.size() ? QString::fromUtf8(names[i].data(), qsizetype(names[i].size()))
                            : QStringLiteral("unknown");
}
template <typename E> E enumFromJson(const Json* v) {
    if (v && v->is_string()) {
        const auto& s = v->template get_ref<const std::string&>();
        const auto& names = EnumNames<E>::names;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) return static_cast<E>(i);
    }
    return E::unknown;
}
template <typename E> E enumFromText(const QString& s) {
    const Json j = ss(s);
    return enumFromJson<E>(&j);
}

namespace read {
template <typename E> E enumeration(const Json& obj, const char* key) {
    return enumFromJson<E>(find(obj, key));
}
template <typename E> std::optional<E> enumerationOpt(const Json& obj, const char* key) {
    const Json* v = find(obj, key);
    if (!v) return std::nullopt;
    return enumFromJson<E>(v);
}
} // namespace read

// Writing: keys in insertion order, optional fields only when present.
namespace write {
inline Json text(const QString& s) {
    return ss(s);
}
Json texts(const QStringList& list);
template <typename R> Json records(const std::vector<R>& list) {
    Json out = Json::array();
    for (const auto& r : list)
        out.push_back(r.toJson());
    return out;
}
inline void opt(Json& obj, const char* key, const std::optional<QString>& v) {
    if (v) obj[key] = ss(*v);
}
inline void opt(Json& obj, const char* key, const std::optional<qint64>& v) {
    if (v) obj[key] = *v;
}
inline void opt(Json& obj, const char* key, const std::optional<double>& v) {
    if (v) obj[key] = *v;
}
inline void opt(Json& obj, const char* key, const std::optional<bool>& v) {
    if (v) obj[key] = *v;
}
inline void opt(Json& obj, const char* key, const std::optional<QStringList>& v) {
    if (v) obj[key] = texts(*v);
}
template <typename R> void optRecord(Json& obj, const char* key, const std::optional<R>& v) {
    if (v) obj[key] = v->toJson();
}
template <typename R>
void optRecords(Json& obj, const char* key, const std::optional<std::vector<R>>& v) {
    if (v) obj[key] = records(*v);
}
template <typename E> void optEnum(Json& obj, const char* key, const std::optional<E>& v) {
    if (v) obj[key] = ss(wireName(*v));
}
} // namespace write

} // namespace quorvane
