/*
 * Turns the audio part of getUserMedia constraints into three switches and sets up a GStreamer
 * voice processing element from them. Constraints without an audio object leave every switch off.
 * The element can be null when the plugin is not installed, so the caller must be able to build
 * its pipeline without it.
 */
#include "gst_audio_processing.h"

#include <QDebug>

#include <atomic>

namespace quorvane::rtc::gst {

namespace {

bool flag(const Json& audio, const char* name) {
    if (!audio.contains(name)) return false;
    const Json& v = audio[name];
    if (v.is_boolean()) return v.get<bool>();
    if (!v.is_object()) return false;
    // "exact" is read first: {"exact": false, "ideal": true} gives false. An "exact" that is not a
    // boolean is passed over for "ideal".
    for (const char* key : {"exact", "ideal"})
        if (v.contains(key) && v[key].is_boolean()) return v[key].get<bool>();
    return false;
}

} // namespace

AudioProcessing AudioProcessing::fromConstraints(const Json& constraints) {
    AudioProcessing p;
    if (!constraints.is_object() || !constraints.contains("audio")) return p;
    const Json& audio = constraints["audio"];
    // A plain "audio": true asks for a microphone but names no flag, so nothing is switched on.
    if (!audio.is_object()) return p;
    p.echoCancellation = flag(audio, "echoCancellation");
    p.noiseSuppression = flag(audio, "noiseSuppression");
    p.autoGainControl = flag(audio, "autoGainControl");
    return p;
}

GstElement* makeAudioProcessor(const AudioProcessing& processing, const QString& echoProbe) {
    GstElement* dsp = gst_element_factory_make("webrtcdsp", nullptr);
    if (!dsp) {
        static std::atomic<bool> told{false};
        // exchange() returns the old value, so one caller logs even when several threads get here
        // together.
        if (!told.exchange(true))
            qInfo().noquote() << "[gst] webrtcdsp lipsește: microfonul se trimite fără "
                                 "anularea ecoului și a zgomotului";
        return nullptr;
    }
    const bool echo = processing.echoCancellation && !echoProbe.isEmpty();
    // The flags are written even when off, because the element's own defaults have them on.
    g_object_set(dsp, "echo-cancel", gboolean(echo), "noise-suppression",
                 gboolean(processing.noiseSuppression), "gain-control",
                 gboolean(processing.autoGainControl), nullptr);
    if (echo) {
        // The probe's timestamps do not tell the delay a sound card adds, so
        // the canceller finds it from the signals; high suppression as
        // browsers set it.
        g_object_set(dsp, "probe", echoProbe.toUtf8().constData(), "delay-agnostic", TRUE, nullptr);
        gst_util_set_object_arg(G_OBJECT(dsp), "echo-suppression-level", "high");
    }
    return dsp;
}

} // namespace quorvane::rtc::gst
