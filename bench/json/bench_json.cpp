// Parsing an object with many keys: the client's ordered Json against the
// library's unordered json (a std::map) on the same text. Prints the median of
// several runs of each and their ratio.

#include "core/json.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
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
    return 0;
}
