/*
 * Switches the platform's relay audio mode and hands out the one mixed track, remembering both so
 * that a repeated request costs no platform call. configure() turns a thrown failure into false
 * and keeps the outcome for relaySafe(), while setRelayMode() called directly lets unexpected
 * failures through.
 */
#include "audio_recording.h"

#include <QDebug>

namespace quorvane {

QCoro::Task<bool> AudioRecording::configure(bool isCreator) {
    bool ok = false;
    try {
        ok = co_await setRelayMode(!isCreator);
    } catch (const std::exception& e) {
        // Not knowing whether the mode holds is treated as not safe to relay.
        qDebug().noquote() << "setRelayAudioMode:" << failureText(e);
        ok = false;
    }
    m_relaySafe = ok;
    co_return ok;
}

QCoro::Task<bool> AudioRecording::setRelayMode(bool enabled) {
    if (m_mode && *m_mode == enabled) co_return true;
    try {
        co_await m_stack.setRelayAudioMode(enabled);
    } catch (const rtc::RtcMissingMethod&) {
        co_return false;
    } catch (const rtc::RtcPlatformError&) {
        co_return false;
    }
    // Stored only after the platform accepted the call. After a failure the earlier value stays,
    // so asking for the refused mode again reaches the platform again.
    m_mode = enabled;
    co_return true;
}

QCoro::Task<rtc::TrackPtr> AudioRecording::relayTrack() {
    // Copies: co_return of a member would move it out.
    if (m_relayTrack) {
        rtc::TrackPtr kept = m_relayTrack;
        co_return kept;
    }
    try {
        const Json reply = co_await m_stack.createRelayAudioTrack();
        const QString id = read::requiredText(reply, "trackId");
        m_relayTrack = m_stack.localAudioTrack(id, QStringLiteral("relay-audio"));
    } catch (const std::exception& e) {
        qDebug().noquote() << "relayTrack: " + failureText(e);
        co_return rtc::TrackPtr();
    }
    rtc::TrackPtr made = m_relayTrack;
    co_return made;
}

} // namespace quorvane
