// What one reply at the caps costs once decoded: run with a shape's name, it
// builds that reply as large as the caps let it be, decodes it as every
// request does and prints the time and the peak memory of the process.

#include "core/api.h"

#include <QByteArray>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>

namespace {

long peakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Items joined by commas inside open/close, up to either cap; an item counts
// as its arrays and objects plus its comma.
QByteArray listOf(const char* open, const char* close, const std::function<std::string(int)>& item,
                  qint64 valuesPerItem) {
    QByteArray out = open;
    const qint64 budget = quorvane::Api::kMaxReplyBytes - 16;
    for (qint64 i = 0; (i + 1) * valuesPerItem + 1 < quorvane::Api::kMaxReplyValues; ++i) {
        const std::string next = (i ? "," : "") + item(int(i));
        if (out.size() + qsizetype(next.size()) > budget) break;
        out += next;
    }
    out += close;
    return out;
}

QByteArray shape(const char* name) {
    const std::string pad(24, 'x');
    if (!std::strcmp(name, "numbers"))
        return listOf(
            "[", "]", [](int) { return "0"; }, 1);
    if (!std::strcmp(name, "keys"))
        return listOf(
            "{", "}", [](int i) { return "\"" + std::to_string(i) + "\":0"; }, 1);
    if (!std::strcmp(name, "longkeys"))
        return listOf(
            "{", "}", [&](int i) { return "\"" + pad + std::to_string(i) + "\":0"; }, 1);
    if (!std::strcmp(name, "strings"))
        return listOf(
            "[", "]", [&](int i) { return "\"" + pad + std::to_string(i) + "\""; }, 1);
    if (!std::strcmp(name, "lists"))
        return listOf(
            "[", "]", [](int) { return "[]"; }, 2);
    if (!std::strcmp(name, "nested")) {
        const std::string deep = std::string(200, '[') + std::string(200, ']');
        return listOf(
            "[", "]", [&](int) { return deep; }, 201);
    }
    if (!std::strcmp(name, "text"))
        return "\"" + QByteArray(quorvane::Api::kMaxReplyBytes - 2, 'x') + "\"";
    return {};
}

} // namespace

int main(int argc, char** argv) {
    const QByteArray body = argc > 1 ? shape(argv[1]) : QByteArray();
    if (body.isEmpty()) {
        std::fprintf(stderr,
                     "usage: bench_reply_cap numbers|keys|longkeys|strings|lists|nested|text\n");
        return 2;
    }
    const long before = peakKb();
    const auto start = std::chrono::steady_clock::now();
    std::size_t size = 0;
    try {
        size = quorvane::Api::decode(200, body).size();
    } catch (const std::exception& e) {
        std::printf("%-9s refused: %s\n", argv[1], e.what());
        return 1;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-9s %6.1f MiB of text, %8zu items: %8.1f ms, peak %6ld MiB (%6ld MiB before)\n",
                argv[1], double(body.size()) / 1048576.0, size, ms, peakKb() / 1024, before / 1024);
    return 0;
}
