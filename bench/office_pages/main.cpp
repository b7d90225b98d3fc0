// Runs the cases named on the command line, or every case, one after the
// other in this process (offscreen, one web engine), and fails when a goal
// was missed.

#include "bench_case.h"
#include "web/web_prepare.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quorvane::bench {

std::vector<BenchCase>& benchCases() {
    static std::vector<BenchCase> cases;
    return cases;
}

} // namespace quorvane::bench

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    quorvane::web::prepareWebEngine();
    QApplication app(argc, argv);
    auto& cases = quorvane::bench::benchCases();
    std::sort(cases.begin(), cases.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.name, b.name) < 0; });
    int failed = 0;
    int ran = 0;
    for (const auto& c : cases) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], c.name) == 0) wanted = true;
        if (!wanted) continue;
        ++ran;
        std::printf("== %s\n", c.name);
        if (c.run() != 0) ++failed;
        std::printf("\n");
    }
    if (ran == 0) {
        std::fprintf(stderr, "no such case; cases:");
        for (const auto& c : cases)
            std::fprintf(stderr, " %s", c.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    return failed == 0 ? 0 : 1;
}
