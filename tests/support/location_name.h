#pragma once

#include <cctype>
#include <string>

namespace quorvane::test {

// A location as a test name: each run of other characters becomes one "_"
// (a trailing one stays, so "/groups/" and "/groups" differ); "/" is "Root".
inline std::string locationName(const char* location) {
    std::string out;
    bool gap = false;
    for (const char* c = location; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            if (gap && !out.empty()) out += '_';
            out += *c;
            gap = false;
        } else {
            gap = true;
        }
    }
    if (gap && !out.empty()) out += '_';
    return out.empty() ? "Root" : out;
}

} // namespace quorvane::test
