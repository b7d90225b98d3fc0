// Parsing an object with many keys: the client's ordered Json against the
// library's unordered json (a std::map) on the same text. Prints the median of
// several runs of each and their ratio. Then a flood: keys chosen to share a
// few slots of an index hashed by the standard library's fixed string hash,
// against as many ordinary keys.

#include "core/json.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

QByteArray objectOf(int keys) {
    std::string text = "{";
    for (int i = 0; i < keys; ++i) {
        if (i) text += ',';
        // Keys out of their sorted order, as ids arrive from a server.
        text += "\"k" + std::to_string((i * 7919) % keys) + "\":" + std::to_string(i);
    }
    text += '}';
    return QByteArray::fromStdString(text);
}

// An object of `keys` members whose keys all fall into the first 1,024 of the
// 2^18 slots that an unkeyed index of that size would have.
QByteArray floodOf(int keys) {
    constexpr std::size_t kMask = (std::size_t(1) << 18) - 1;
    std::string text = "{";
    int found = 0;
    for (std::uint64_t i = 0; found < keys; ++i) {
        const std::string key = "f" + std::to_string(i);
        if ((std::hash<std::string_view>{}(key)&kMask) >= 1024) continue;
        text += (found ? ",\"" : "\"") + key + "\":" + std::to_string(found);
        ++found;
    }
    text += '}';
    return QByteArray::fromStdString(text);
}

double medianMs(int runs, const std::function<void()>& fn) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main() {
    for (const int keys : {1000, 100000}) {
        const QByteArray text = objectOf(keys);
        std::size_t sink = 0;
        const double unordered =
            medianMs(7, [&] { sink += nlohmann::json::parse(text.cbegin(), text.cend()).size(); });
        const double ordered =
            medianMs(7, [&] { sink += quorvane::Json::parse(text.cbegin(), text.cend()).size(); });
        const double checked = medianMs(7, [&] { sink += quorvane::parseJson(text).size(); });
        std::printf("%6d keys: unordered %8.2f ms, Json %8.2f ms (ratio %.2f), parseJson %8.2f ms "
                    "(ratio %.2f)\n",
                    keys, unordered, ordered, ordered / unordered, checked, checked / unordered);
        if (sink == 0) return 1;
    }
    constexpr int kFloodKeys = 50000;
    const QByteArray ordinary = objectOf(kFloodKeys);
    const QByteArray flood = floodOf(kFloodKeys);
    std::size_t sink = 0;
    const double plain = medianMs(3, [&] { sink += quorvane::parseJson(ordinary).size(); });
    const double flooded = medianMs(3, [&] { sink += quorvane::parseJson(flood).size(); });
    std::printf("%6d keys: ordinary %8.2f ms, flood into 1024 slots %8.2f ms (ratio %.2f)\n",
                kFloodKeys, plain, flooded, flooded / plain);
    return sink == 0 ? 1 : 0;
}
