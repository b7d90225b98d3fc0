// Test entry: a Qt application object for the event loop, then GoogleTest.
#include <gtest/gtest.h>

#ifdef QUORVANE_TEST_GUI
#include <QApplication>
using TestApp = QApplication;
#else
#include <QCoreApplication>
using TestApp = QCoreApplication;
#endif

int main(int argc, char** argv) {
#ifdef QUORVANE_TEST_GUI
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApp app(argc, argv);
    TestApp::setOrganizationName("QuorvaneTests");
    TestApp::setApplicationName("QuorvaneTests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
