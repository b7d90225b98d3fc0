// Nothing of the web engine is mapped until the first page opens: a program
// that links the host, as the application does, starts without Chromium.
// Its own program, so that no earlier test has opened a page.
#include "manual_timers.h"
#include "web/web_host.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace quorvane::web;
using quorvane::test::waitUntil;

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\n";
}

namespace {

bool mapped(const char* library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains(library);
}

// Before any page there is nothing to empty, and emptying loads nothing.
TEST(WebHostLazy, EmptyingTheCachesBeforeAnyPageLoadsNothing) {
    EXPECT_EQ(clearWebCaches(), std::nullopt);
    EXPECT_FALSE(mapped("libQt6WebEngineCore.so"));
    EXPECT_FALSE(mapped("libquorvane_web_engine"));
}

TEST(WebHostLazy, EngineIsMappedOnlyWithTheFirstPage) {
    ASSERT_TRUE(mapped("libQt6Widgets.so"));
    EXPECT_FALSE(mapped("libQt6WebEngineCore.so"));
    EXPECT_FALSE(mapped("libquorvane_web_engine"));

    WebHostConfig config;
    config.url = bundledUrl("test/echo.html");
    WebHost host(config);
    host.show();
    // Constructing the host alone still loads nothing: the page opens from the loop.
    EXPECT_FALSE(mapped("libQt6WebEngineCore.so"));
    ASSERT_TRUE(waitUntil([&] { return host.isReady(); }, 60000))
        << host.startError().toStdString();
    EXPECT_TRUE(mapped("libQt6WebEngineCore.so"));
}

} // namespace
