#pragma once

// One field list per record, read and written by the same lines.
//
// A record R gets a specialisation, next to its fromJson and toJson:
//
//   template <> struct Fields<R> {
//       static void list(auto& r, auto& v) {
//           v("id", r.id);                  // the rule of the member's type
//           v("role", r.role, QStringLiteral("viewer")); // read with a fallback
//           v.flag("read", r.read);         // true only for exactly true
//           v.required("userId", r.userId); // missing fails the read
//       }
//   };
//   R R::fromJson(const Json& obj) { return readFields<R>(obj); }
//   Json R::toJson() const { return writeFields(*this); }
//   bool R::isWrittenForm(const Json& obj) { return quorvane::isWrittenForm<R>(obj); }
//
// Reading follows the rules of json.h by the member's type: QString T, qint64
// N, bool B, an enumeration E, a record O, a list of records L, QStringList
// LT, Json the value as it came, a list of (key, value) pairs an object in the
// server's key order, and std::optional of any of them the optional form.
// Writing puts the keys in list order and an optional member only when
// present. A fallback only changes reading.

#include "json.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvane {

template <typename R> struct Fields;

namespace fields {

template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T> struct IsVector : std::false_type {};
template <typename T, typename A> struct IsVector<std::vector<T, A>> : std::true_type {};

template <typename T> struct IsKeyedList : std::false_type {};
template <typename T> struct IsKeyedList<std::vector<std::pair<QString, T>>> : std::true_type {};

template <typename T>
concept Enumeration = std::is_enum_v<T> && requires {
    EnumNames<T>::names;
};
template <typename T>
concept Record = requires(const Json& j) {
    { T::fromJson(j) } -> std::same_as<T>;
};
template <typename T>
concept WritableRecord = requires(const T& t) {
    { t.toJson() } -> std::same_as<Json>;
};

// Reads each field of the list from obj.
class Reader final {
public:
    explicit Reader(const Json& obj) : m_obj(obj) {}

    void operator()(const char* key, QString& f) { f = read::text(m_obj, key); }
    void operator()(const char* key, QString& f, const QString& fallback) {
        f = read::text(m_obj, key, fallback);
    }
    void operator()(const char* key, std::optional<QString>& f) { f = read::textOpt(m_obj, key); }
    void operator()(const char* key, qint64& f, qint64 fallback = 0) {
        f = read::integer(m_obj, key, fallback);
    }
    void operator()(const char* key, std::optional<qint64>& f) { f = read::integerOpt(m_obj, key); }
    void operator()(const char* key, double& f, double fallback = 0) {
        f = read::real(m_obj, key, fallback);
    }
    void operator()(const char* key, std::optional<double>& f) { f = read::realOpt(m_obj, key); }
    void operator()(const char* key, bool& f, bool fallback = false) {
        f = read::boolean(m_obj, key, fallback);
    }
    void operator()(const char* key, std::optional<bool>& f) { f = read::booleanOpt(m_obj, key); }
    void operator()(const char* key, QStringList& f) { f = read::texts(m_obj, key); }
    void operator()(const char* key, std::optional<QStringList>& f) {
        f = read::textsOpt(m_obj, key);
    }
    template <Enumeration E> void operator()(const char* key, E& f) {
        f = read::enumeration<E>(m_obj, key);
    }
    template <Enumeration E> void operator()(const char* key, std::optional<E>& f) {
        f = read::enumerationOpt<E>(m_obj, key);
    }
    template <Record R> void operator()(const char* key, R& f) { f = read::record<R>(m_obj, key); }
    template <Record R> void operator()(const char* key, std::optional<R>& f) {
        f = read::recordOpt<R>(m_obj, key);
    }
    template <Record R> void operator()(const char* key, std::vector<R>& f) {
        f = read::list<R>(m_obj, key);
    }
    template <Record R> void operator()(const char* key, std::optional<std::vector<R>>& f) {
        f = read::listOpt<R>(m_obj, key);
    }

    // An object read as (key, value) pairs in the server's key order, each value
    // by its type's rule; anything but an object reads as none.
    template <typename T> void operator()(const char* key, std::vector<std::pair<QString, T>>& f) {
        f.clear();
        const Json& map = read::object(m_obj, key);
        for (auto it = map.begin(); it != map.end(); ++it) {
            // A one-key object keeps each lookup short on large maps.
            Json one = Json::object();
            one[it.key()] = it.value();
            T value{};
            Reader{one}(it.key().c_str(), value);
            f.emplace_back(qs(it.key()), std::move(value));
        }
    }
    // Any value as it came: null, or absent, when missing or null.
    void operator()(const char* key, Json& f) {
        const Json* v = read::find(m_obj, key);
        f = v ? *v : Json();
    }
    void operator()(const char* key, std::optional<Json>& f) {
        const Json* v = read::find(m_obj, key);
        f = v ? std::optional<Json>(*v) : std::nullopt;
    }

    // Core rules: exactly true, present or failing, a boolean or nothing.
    void flag(const char* key, bool& f) { f = read::flag(m_obj, key); }
    void required(const char* key, qint64& f) { f = read::requiredInteger(m_obj, key); }
    void required(const char* key, QString& f) { f = read::requiredText(m_obj, key); }
    void truth(const char* key, std::optional<bool>& f) { f = read::truthOpt(m_obj, key); }

private:
    const Json& m_obj;
};

// Writes each field of the list into obj, in list order.
class Writer final {
public:
    explicit Writer(Json& obj) : m_obj(obj) {}

    template <typename T, typename... Fallback>
    void operator()(const char* key, const T& f, const Fallback&...) {
        if constexpr (IsOptional<T>::value) {
            if (f) m_obj[key] = value(*f);
        } else {
            m_obj[key] = value(f);
        }
    }
    void flag(const char* key, const bool& f) { (*this)(key, f); }
    template <typename T> void required(const char* key, const T& f) { (*this)(key, f); }
    void truth(const char* key, const std::optional<bool>& f) { (*this)(key, f); }

private:
    template <typename T> static Json value(const T& f) {
        if constexpr (std::is_same_v<T, QString>)
            return ss(f);
        else if constexpr (std::is_same_v<T, QStringList>)
            return write::texts(f);
        else if constexpr (Enumeration<T>)
            return ss(wireName(f));
        else if constexpr (WritableRecord<T>)
            return f.toJson();
        else if constexpr (IsKeyedList<T>::value) {
            Json map = Json::object();
            for (const auto& [k, v] : f)
                map[ss(k)] = value(v);
            return map;
        } else if constexpr (IsVector<T>::value)
            return write::records(f);
        else
            return f;
    }

    Json& m_obj;
};

// A record that tells whether an object is already its written form.
template <typename T>
concept WrittenFormRecord = requires(const Json& j) {
    { T::isWrittenForm(j) } -> std::same_as<bool>;
};

// Walks the field list along obj's members: true when obj holds exactly what
// writeFields would write for the record read from it, the same members in
// list order, each of the type written. Only the types a record asks for are
// known; any other makes the answer false, which costs a read and a write.
class Shape final {
public:
    explicit Shape(const Json& obj) : m_obj(obj), m_at(obj.begin()) {}

    template <typename T, typename... Fallback>
    void operator()(const char* key, const T&, const Fallback&...) {
        if (!m_ok) return;
        const bool here = m_at != m_obj.end() && m_at.key() == key;
        if constexpr (IsOptional<T>::value) {
            if (!here) return; // absent, and not written
            m_ok = written<typename T::value_type>(*m_at);
        } else {
            m_ok = here && written<T>(*m_at);
        }
        if (m_ok) ++m_at;
    }
    void flag(const char* key, const bool& f) { (*this)(key, f); }
    template <typename T> void required(const char* key, const T& f) { (*this)(key, f); }
    void truth(const char* key, const std::optional<bool>& f) { (*this)(key, f); }

    bool whole() const { return m_ok && m_at == m_obj.end(); }

private:
    template <typename T> static bool written(const Json& v) {
        if constexpr (std::is_same_v<T, QString>) {
            if (!v.is_string()) return false;
            // Text goes through QString unchanged, except a leading byte order
            // mark (dropped) and bytes that are no UTF-8 (replaced).
            const std::string& s = v.get_ref<const std::string&>();
            return !s.starts_with("\xEF\xBB\xBF") &&
                   QByteArrayView(s.data(), qsizetype(s.size())).isValidUtf8();
        } else if constexpr (std::is_same_v<T, qint64>) {
            // A real number would be written as a whole one.
            return v.is_number_integer() &&
                   (!v.is_number_unsigned() ||
                    v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max()));
        } else if constexpr (std::is_same_v<T, bool>) {
            return v.is_boolean();
        } else if constexpr (WrittenFormRecord<T>) {
            return v.is_object() && T::isWrittenForm(v);
        } else {
            return false;
        }
    }

    const Json& m_obj;
    Json::const_iterator m_at;
    bool m_ok = true;
};

} // namespace fields

template <typename R> R readFields(const Json& obj) {
    R r;
    fields::Reader v(obj);
    Fields<R>::list(r, v);
    return r;
}

template <typename R> Json writeFields(const R& r) {
    Json j = Json::object();
    fields::Writer v(j);
    Fields<R>::list(r, v);
    return j;
}

// Whether obj is exactly writeFields(readFields<R>(obj)), member for member
// and byte for byte once dumped: its text can then stand for the record's.
template <typename R> bool isWrittenForm(const Json& obj) {
    if (!obj.is_object()) return false;
    static const R none{};
    fields::Shape v(obj);
    Fields<R>::list(none, v);
    return v.whole();
}

} // namespace quorvane
