// Runs the cases named on the command line, or every case, one after the
// other in this process (offscreen), and fails when a goal was missed.

#include "bench_case.h"

#include <QApplication>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return quorvane::bench::runCases(argc, argv);
}
