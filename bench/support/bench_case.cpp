/*
 * Cases add themselves to one shared list through AddCase; runCases sorts it, picks those named on
 * the command line and turns their results into an exit code.
 */
#include "bench_case.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace quorvane::bench {

// A function-local static is built on first use, so an AddCase in any source can register however
// the start-up order falls.
std::vector<BenchCase>& benchCases() {
    static std::vector<BenchCase> cases;
    return cases;
}

int runCases(int argc, char** argv) {
    auto& cases = benchCases();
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

} // namespace quorvane::bench
