#pragma once

#include <vector>

namespace quorvane::bench {

// A named case of this program; run() prints its table and returns 0 when
// every goal was met.
struct BenchCase {
    const char* name;
    int (*run)();
};

std::vector<BenchCase>& benchCases();

// Runs the cases named on the command line, or every case, in name order;
// 0 when every goal was met, 1 when one was missed, 2 for an unknown name.
int runCases(int argc, char** argv);

// Declared at namespace scope in a case's source: adds the case at start-up.
struct AddCase {
    AddCase(const char* name, int (*run)()) { benchCases().push_back({name, run}); }
};

} // namespace quorvane::bench
