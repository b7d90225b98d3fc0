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

// Declared at namespace scope in a case's source: adds the case at start-up.
struct AddCase {
    AddCase(const char* name, int (*run)()) { benchCases().push_back({name, run}); }
};

} // namespace quorvane::bench
