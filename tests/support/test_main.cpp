// Test entry: a Qt application object for the event loop, then GoogleTest.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#ifdef QUORVANE_TEST_GUI
#include "ui/kit/plain_labels.h"

#include <QApplication>
using TestApp = QApplication;
#ifdef QUORVANE_TEST_WEB
#include "web/web_prepare.h"
#endif
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

int main(int argc, char** argv) {
    // The application data folder (the on-device store) lives in a folder of
    // this run, never in the user's own.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
#ifdef QUORVANE_TEST_GUI
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
#ifdef QUORVANE_TEST_WEB
    // As the program does, before the application object.
    quorvane::web::prepareWebEngine();
#endif
    TestApp app(argc, argv);
    TestApp::setOrganizationName("QuorvaneTests");
    TestApp::setApplicationName("QuorvaneTests");
#ifdef QUORVANE_TEST_GUI
    // As the application's entry does.
    quorvane::usePlainLabels(app);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
