#pragma once

#include <QString>

namespace quorvane::rtc {

// What the application tells the one stack it makes about where it runs.
struct StackSettings {
    // The server the application talks to (http, https, ws or wss).
    QString serverUrl;
    // The development build: a missing camera or microphone becomes a test
    // pattern and tone instead of failing capture.
    bool development = false;

    // The server is on this machine (127.0.0.1, localhost, ::1): every peer
    // is too, so connections need no other address.
    bool loopbackServer() const;
};

} // namespace quorvane::rtc
