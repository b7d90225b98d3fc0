/*
 * Turns the command line into one runLiveNode() call, whose result is the exit status.
 */
#include "live_node.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return runLiveNode(app.arguments());
}
