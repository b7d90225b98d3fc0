/*
 * Checks against a table of addresses which servers loopbackServer() counts as this machine.
 */
#include "rtc/stack_settings.h"

#include <gtest/gtest.h>

using quorvane::rtc::StackSettings;

TEST(StackSettings, AServerOnThisMachineIsALoopbackOne) {
    struct Case {
        const char* server;
        bool loopback;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8181", true},
        {"ws://localhost:8181/ws", true},
        {"https://LOCALHOST", true},
        {"http://[::1]:8181", true},
        {"http://127.4.5.6", true},
        {" http://127.0.0.1:8181 ", true},
        {"https://quorvane.example", false},
        {"http://192.168.1.20:8181", false},
        {"http://localhost.quorvane.example", false},
        {"http://127.0.0.1.quorvane.example", false},
        {"", false},
        {"not a url", false},
    };
    // A mismatch prints its address and the remaining cases still run.
    for (const Case& c : cases)
        EXPECT_EQ(StackSettings{QString::fromLatin1(c.server)}.loopbackServer(), c.loopback)
            << c.server;
}
