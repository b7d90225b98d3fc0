// The application's one live stack: made on first use, never at start-up.
#include "app/app_services.h"
#include "loaded_libraries.h"
#include "platform_fixture.h"
#include "rtc/rtc_stack.h"

using namespace quorvane;
using namespace quorvane::test;

namespace {

class AppStackTest : public PlatformFixture {};

// The libraries loaded in the process are the evidence: GStreamer is absent after a sign-in and
// present once liveStack() has been called.
TEST_F(AppStackTest, TheLiveStackIsMadeOnFirstUseAndOnlyOnce) {
    AppServices services(*session);
    platform.accounts.addUser("ana", "ana@quorvane.test", "parola123");
    run(session->login("ana@quorvane.test", "parola123"));
    EXPECT_TRUE(loadedLibraries({"libgstreamer-1.0"}).isEmpty());

    rtc::RtcStack* stack = services.liveStack();
#ifdef QUORVANE_HAS_GST
    ASSERT_NE(stack, nullptr);
    // The same pointer again shows that the stack is kept, not made anew.
    EXPECT_EQ(services.liveStack(), stack);
    EXPECT_FALSE(loadedLibraries({"libgstreamer-1.0"}).isEmpty());
    EXPECT_NE(services.createPlayer(), nullptr);
#else
    EXPECT_EQ(stack, nullptr);
    // A build without GStreamer answers null on each call, and the text for the user must still
    // exist.
    EXPECT_EQ(services.liveStack(), nullptr);
    EXPECT_FALSE(AppServices::liveUnavailableText().isEmpty());
#endif
    run(session->logout());
}

} // namespace
