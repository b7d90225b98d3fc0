#pragma once

#include "media/media_player.h"
#include "rtc/rtc_stack.h"
#include "rtc/stack_settings.h"

#include <QString>
#include <memory>

namespace quorvane {

// The module that carries the GStreamer backends, loaded once, on the first
// call that needs it, and kept for the life of the process.
class BackendModule final {
public:
    static BackendModule& instance();

    // Null where the module is missing or does not load, or this machine lacks
    // elements the stack needs; error() says why (naming those elements).
    std::unique_ptr<rtc::RtcStack> makeRtcStack(const rtc::StackSettings& settings = {});
    media::PlayerPtr makePlayer();
    bool loaded() const { return m_makeStack && m_makePlayer; }
    QString error() const { return m_error; }

private:
    BackendModule() = default;
    void load();

    bool m_tried = false;
    rtc::RtcStack* (*m_makeStack)(const rtc::StackSettings*) = nullptr;
    const char* (*m_missing)() = nullptr;
    media::MediaPlayer* (*m_makePlayer)() = nullptr;
    QString m_error;
};

} // namespace quorvane
