#pragma once

// The cases of the documents lists benchmark. Each source file registers its
// own case; main runs them all, or those named on the command line, each
// against its reference measured in the same process.

#include <QString>
#include <functional>
#include <vector>

namespace quorvane::bench {

struct Case {
    QString name;
    // Runs the case `runs` times and prints its table; false when a goal was missed.
    std::function<bool(int runs)> run;
};

std::vector<Case>& cases();

struct Register {
    explicit Register(Case c) { cases().push_back(std::move(c)); }
};

// The median of the samples (they are reordered).
double median(std::vector<double> samples);
// Prints one line of a table: the label, the median and the range of the samples.
void printRow(const char* label, const std::vector<double>& samples);

} // namespace quorvane::bench
