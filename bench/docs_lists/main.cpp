// Runs the documents lists cases offscreen: bench_docs_lists [runs] [case…].

#include "cases.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>

namespace quorvane::bench {

std::vector<Case>& cases() {
    static std::vector<Case> all;
    return all;
}

double median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

void printRow(const char* label, const std::vector<double>& samples) {
    const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
    std::printf("  %-34s %9.1f ms  (%.1f … %.1f)\n", label, median(samples),
                samples.empty() ? 0 : *lo, samples.empty() ? 0 : *hi);
}

} // namespace quorvane::bench

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 7;
    QStringList wanted;
    for (int i = 1; i < argc; ++i) {
        bool number = false;
        const int n = QString::fromLocal8Bit(argv[i]).toInt(&number);
        if (number && n > 0)
            runs = n;
        else
            wanted << QString::fromLocal8Bit(argv[i]);
    }
    bool met = true;
    for (const auto& c : quorvane::bench::cases()) {
        if (!wanted.isEmpty() && !wanted.contains(c.name)) continue;
        std::printf("%s, %d runs (median, range)\n", qPrintable(c.name), runs);
        met = c.run(runs) && met;
    }
    return met ? 0 : 1;
}
