#pragma once

// Shared helpers of the record tests: a read-then-write round trip and a
// table row that names the record it reads.

#include "core/json.h"

#include <functional>
#include <string>

namespace quorvane::test {

template <typename R> Json roundTrip(const Json& in) {
    return R::fromJson(in).toJson();
}

struct RecordRow {
    const char* record;
    std::function<Json(const Json&)> read; // fromJson then toJson
    std::string json;
};

template <typename R> RecordRow row(const char* record, std::string json) {
    return {record, &roundTrip<R>, std::move(json)};
}

} // namespace quorvane::test
