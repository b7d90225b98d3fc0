// Runs the cases named on the command line, or every case, one after the
// other in this process (offscreen, one web engine), and fails when a goal
// was missed.

#include "bench_case.h"
#include "web/web_prepare.h"

#include <QApplication>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    quorvane::web::prepareWebEngine();
    QApplication app(argc, argv);
    return quorvane::bench::runCases(argc, argv);
}
