#pragma once

// Shared pieces of the fuzz targets: each target's entry reads the bytes the
// way the client receives them and hands the value to its readers. A reader
// may refuse the input with a Failure (what callers catch); anything else that
// escapes, and any sanitizer report, is a finding.

#include "core/failure.h"
#include "core/json.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quorvane::fuzz {

using Reader = void (*)(const Json& value);

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The value as the client parses it off the wire; none when it is refused.
inline bool parsed(const QByteArray& bytes, Json& out) {
    try {
        out = parseJson(bytes);
        return true;
    } catch (const Failure&) {
        return false;
    }
}

// Writing back what was read must hold as well: screens and stores do it.
template <typename R> void writeBack(const R& record) {
    if constexpr (requires { record.toJson(); }) (void)dumpJson(record.toJson());
}

// A record as a reply brings it (one object), or a list of them.
template <typename R> void readRecord(const Json& value) {
    try {
        if (value.is_array()) {
            for (const auto& r : read::replyList<R>(value))
                writeBack(r);
        } else {
            writeBack(read::reply<R>(value));
        }
    } catch (const Failure&) {
    }
}

// The first byte picks the reader, the rest is the body: one target serves
// every reader of an area and its seeds say which one they are for.
inline void dispatch(std::span<const Reader> readers, const std::uint8_t* data, std::size_t size) {
    if (size == 0 || readers.empty()) return;
    const Reader reader = readers[data[0] % readers.size()];
    Json value;
    if (!parsed(bytesOf(data + 1, size - 1), value)) return;
    try {
        reader(value);
    } catch (const Failure&) {
    }
}

} // namespace quorvane::fuzz
