#include "screen_capture.h"

namespace quorvane {

Json ScreenCapture::constraints(const QString& sourceId) {
    Json video = Json::object();
    video["deviceId"] = Json{{"exact", ss(sourceId)}};
    video["mandatory"] = Json{{"frameRate", kFrameRate}};
    Json c = Json::object();
    c["video"] = video;
    c["audio"] = false;
    return c;
}

QCoro::Task<rtc::StreamPtr> ScreenCapture::start(ScreenPick pick, bool ownApp) {
    // The capture object may go while the pick waits; the stack outlives it.
    rtc::RtcStack& stack = m_stack;
    if (ownApp) {
        rtc::StreamPtr own;
        try {
            auto asking = stack.getDisplayMedia(constraints(QLatin1String(rtc::kOwnWindowSource)));
            own = co_await std::move(asking);
        } catch (const rtc::RtcError&) {
            // This stack cannot capture the app's window: the user picks.
        }
        if (own) co_return own;
    }
    if (!pick) co_return rtc::StreamPtr{};
    const auto chosen = co_await pick();
    if (!chosen) co_return rtc::StreamPtr{};
    auto asking = stack.getDisplayMedia(constraints(chosen->id));
    co_return co_await std::move(asking);
}

QCoro::Task<> ScreenCapture::release() {
    co_return;
}

} // namespace quorvane
