// Capture on the real stack: the microphone's voice processing against the
// playout's echo, the development build's stand-ins for missing devices, and
// ICE kept to 127.0.0.1 for a server on this machine.
#include "gst_test_peers.h"
#include "manual_timers.h"
#include "rtc/gst/gst_audio_processing.h"
#include "rtc/gst/gst_local_track.h"
#include "run_task.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>

using namespace quorvane;
using namespace quorvane::rtc;
using namespace quorvane::rtc::gst;
using namespace quorvane::rtc::gst::test;
using quorvane::test::run;
using quorvane::test::waitUntil;

namespace {

class GstCapture : public ::testing::Test {
protected:
    void SetUp() override {
        const QString missing = missingElementsText();
        if (!missing.isEmpty()) GTEST_FAIL() << missing.toStdString();
    }
};

// What a microphone track carries to its senders, from the first sound heard:
// its level in dBFS over each second of samples (counted, not timed).
struct SentLevel {
    static constexpr int kRate = 48000;

    std::mutex lock;
    bool heard = false;
    double power = 0;
    qint64 frames = 0;
    QList<double> seconds;

    QList<double> levels() {
        std::lock_guard guard(lock);
        return seconds;
    }

    static GstPadProbeReturn onBuffer(GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto* self = static_cast<SentLevel*>(data);
        GstMapInfo map;
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return GST_PAD_PROBE_DROP;
        const auto* s = reinterpret_cast<const gint16*>(map.data);
        const qint64 count = qint64(map.size / 2); // two channels: a frame is two samples
        double sum = 0;
        for (qint64 i = 0; i < count; ++i)
            sum += (s[i] / 32768.0) * (s[i] / 32768.0);
        gst_buffer_unmap(buffer, &map);
        std::lock_guard guard(self->lock);
        if (!self->heard && count > 0 && sum / double(count) > 1e-5) self->heard = true;
        if (!self->heard) return GST_PAD_PROBE_DROP;
        self->power += sum / 2;
        self->frames += count / 2;
        if (self->frames >= kRate) {
            self->seconds << 10 * std::log10(std::max(self->power / double(self->frames), 1e-12));
            self->power = 0;
            self->frames = 0;
        }
        return GST_PAD_PROBE_DROP;
    }
};

// The mean of the last n levels (dB of powers).
double meanOfLast(const QList<double>& levels, int n) {
    double power = 0;
    const int from = std::max(0, int(levels.size()) - n);
    for (int i = from; i < levels.size(); ++i)
        power += std::pow(10.0, levels[i] / 10);
    return 10 * std::log10(std::max(power / std::max(1, int(levels.size()) - from), 1e-12));
}

// The far end's voice: speech-band noise, without processing of its own.
constexpr char kFarVoice[] = "audiotestsrc is-live=true wave=pink-noise volume=0.5 "
                             "! audiocheblimit mode=low-pass cutoff=4000 poles=8";
// The near end's microphone, fed by EchoPath: each sound reaches it when its
// time comes, as a device's capture does.
constexpr char kEchoingMicrophone[] = "appsrc name=echo-mic is-live=true format=time ! clocksync";

// The room of the near end: what its playout sink plays reaches its
// microphone 40 ms later, 10 dB down; it keeps the level the microphone hears.
struct EchoPath {
    static constexpr GstClockTime kDelay = 40 * GST_MSECOND;
    static constexpr GstClockTime kLate = 40 * GST_MSECOND;
    static constexpr double kGain = 0.3;
    GstElement* mic = nullptr;
    bool started = false;
    GstClockTime next = GST_CLOCK_TIME_NONE; // where the last sound heard ends
    std::mutex lock;
    double power = 0; // of what was heard while something played
    qint64 samples = 0;

    double heardDb() {
        std::lock_guard guard(lock);
        return 10 * std::log10(std::max(power / double(std::max<qint64>(samples, 1)), 1e-12));
    }

    static GstFlowReturn onSample(GstAppSink* sink, gpointer data) {
        auto* self = static_cast<EchoPath*>(data);
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (!sample) return GST_FLOW_OK;
        auto* src = GST_APP_SRC(self->mic);
        if (!self->started) {
            self->started = true;
            gst_app_src_set_caps(src, gst_sample_get_caps(sample));
        }
        // Heard kDelay after the sink plays it, as one continuous sound: a
        // microphone's capture has no breaks where the mix had some. A sink
        // running behind by more than kLate drops what comes too late, as
        // audio sinks do, rather than fall further behind.
        GstClock* clock = gst_element_get_clock(GST_ELEMENT(sink));
        GstClockTime at = self->next;
        if (clock) {
            const GstClockTime now =
                gst_clock_get_time(clock) - gst_element_get_base_time(GST_ELEMENT(sink));
            gst_object_unref(clock);
            if (GST_CLOCK_TIME_IS_VALID(at) && at > now + kDelay + kLate) {
                gst_sample_unref(sample);
                return GST_FLOW_OK;
            }
            if (!GST_CLOCK_TIME_IS_VALID(at) || now + kDelay > at) at = now + kDelay;
        }
        GstBuffer* heard = gst_buffer_copy_deep(gst_sample_get_buffer(sample));
        GstMapInfo map;
        if (gst_buffer_map(heard, &map, GST_MAP_READWRITE)) {
            auto* s = reinterpret_cast<gint16*>(map.data);
            double sum = 0;
            for (gsize i = 0; i < map.size / 2; ++i) {
                s[i] = gint16(std::lround(s[i] * kGain));
                sum += (s[i] / 32768.0) * (s[i] / 32768.0);
            }
            const auto count = qint64(map.size / 2);
            gst_buffer_unmap(heard, &map);
            std::lock_guard guard(self->lock);
            if (count > 0 && sum / double(count) > 1e-7) {
                self->power += sum;
                self->samples += count;
            }
        }
        GST_BUFFER_PTS(heard) = at;
        self->next = at + GST_BUFFER_DURATION(heard);
        GST_BUFFER_FLAG_UNSET(heard, GST_BUFFER_FLAG_DISCONT);
        GST_BUFFER_FLAG_UNSET(heard, GST_BUFFER_FLAG_RESYNC);
        GST_BUFFER_DTS(heard) = GST_CLOCK_TIME_NONE;
        gst_app_src_push_buffer(src, heard);
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }

    // Joins the playout sink of the pipeline that holds pad to its microphone.
    bool connect(GstPad* pad) {
        GstElement* owner = gst_pad_get_parent_element(pad);
        auto* pipeline = GST_BIN(gst_element_get_parent(owner));
        gst_object_unref(owner);
        if (mic) gst_object_unref(mic);
        mic = gst_bin_get_by_name(pipeline, "echo-mic");
        GstElement* sink = nullptr;
        GstIterator* it = gst_bin_iterate_all_by_element_factory_name(pipeline, "appsink");
        GValue item = G_VALUE_INIT;
        if (gst_iterator_next(it, &item) == GST_ITERATOR_OK)
            sink = GST_ELEMENT(g_value_dup_object(&item));
        g_value_unset(&item);
        gst_iterator_free(it);
        gst_object_unref(pipeline);
        if (!mic || !sink) {
            if (sink) gst_object_unref(sink);
            return false;
        }
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &EchoPath::onSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        gst_object_unref(sink);
        return true;
    }
    ~EchoPath() {
        if (mic) gst_object_unref(mic);
    }
};

// The far end speaks to a node whose microphone hears the playout. Answers
// the level in dBFS of the last 3 seconds that microphone sent once settled
// says so of the levels it sent (one a second) and the level it hears, or
// after 40 seconds of sound.
double echoSent(const Json& audio,
                const std::function<bool(const QList<double>&, double)>& settled) {
    // Both outlive the stacks, whose streaming threads call them.
    SentLevel level;
    EchoPath room;
    GstStackOptions far;
    far.audioSink = QStringLiteral("fakesink");
    far.loopbackOnly = true;
    far.microphoneSource = QString::fromLatin1(kFarVoice);
    GstStackOptions near = far;
    near.audioSink = QStringLiteral("appsink");
    near.microphoneSource = QString::fromLatin1(kEchoingMicrophone);
    GstRtcStack farStack(far);
    GstRtcStack nearStack(near);

    auto mic = run(nearStack.getUserMedia(Json{{"audio", audio}}));
    auto track = std::dynamic_pointer_cast<GstLocalTrack>(mic->audioTracks().first());
    GstPad* sent = track->attachRaw();
    gst_pad_add_probe(sent, GST_PAD_PROBE_TYPE_BUFFER, &SentLevel::onBuffer, &level, nullptr);

    // The room carries the playout from when there is one: at once when the
    // canceller asked for it, else with the first voice.
    bool inRoom = room.connect(sent);

    Link link(farStack, nearStack);
    auto voice =
        run(link.offerer->pc->addTransceiver(MediaKind::audio, Direction::sendOnly, {}, {}));
    auto farMic = run(farStack.getUserMedia(Json::parse(R"({"audio":true})")));
    run(voice->replaceTrack(farMic->audioTracks().first()));
    link.negotiate();
    EXPECT_TRUE(link.waitConnected());
    // The playout exists once a voice arrives, if not before.
    EXPECT_TRUE(waitUntil([&] { return !link.answerer->tracks.isEmpty(); }));
    if (!inRoom) inRoom = room.connect(sent);
    EXPECT_TRUE(inRoom);
    EXPECT_TRUE(waitUntil(
        [&] {
            const QList<double> levels = level.levels();
            return levels.size() >= 40 || (levels.size() >= 3 && settled(levels, room.heardDb()));
        },
        90000));
    const double db = meanOfLast(level.levels(), 3);
    run(track->stop());
    run(link.offerer->pc->close());
    run(link.answerer->pc->close());
    return db;
}

} // namespace

TEST(AudioProcessingFlags, ComeFromTheAudioConstraintsAndAreOffUnlessAsked) {
    struct Case {
        const char* constraints;
        bool echo, noise, gain;
    };
    const Case cases[] = {
        {R"({"audio":{"echoCancellation":true,"noiseSuppression":true,"autoGainControl":true}})",
         true, true, true},
        {R"({"audio":{"echoCancellation":{"exact":true},"noiseSuppression":{"ideal":true}}})", true,
         true, false},
        {R"({"audio":{"echoCancellation":false,"autoGainControl":{"ideal":false}}})", false, false,
         false},
        {R"({"audio":true,"video":true})", false, false, false},
        {R"({"audio":{"echoCancellation":"yes","noiseSuppression":1}})", false, false, false},
        {R"({"video":{"echoCancellation":true}})", false, false, false},
    };
    for (const Case& c : cases) {
        const auto p = AudioProcessing::fromConstraints(Json::parse(c.constraints));
        EXPECT_EQ(p.echoCancellation, c.echo) << c.constraints;
        EXPECT_EQ(p.noiseSuppression, c.noise) << c.constraints;
        EXPECT_EQ(p.autoGainControl, c.gain) << c.constraints;
    }
}

TEST_F(GstCapture, TheEchoOfThePlayoutIsSentFarLowerThroughTheProcessor) {
    // The canceller first learns the room, and may learn it again when the
    // playout's timing shifts: the echo has to stay 15 dB under what the
    // microphone hears for 3 seconds. It runs first: after another stack in
    // the same process it was seen to learn far less surely (cause unknown).
    const double cancelled =
        echoSent(Json{{"echoCancellation", true}}, [](const QList<double>& levels, double heard) {
            return std::all_of(levels.end() - 3, levels.end(),
                               [heard](double db) { return db <= heard - 15; });
        });
    // Unprocessed, the microphone sends what it hears from the start.
    const double raw = echoSent(
        Json::object(), [](const QList<double>& levels, double) { return levels.size() >= 5; });
    std::cout << "echo sent: " << raw << " dBFS without processing, " << cancelled
              << " dBFS with it (" << raw - cancelled << " dB lower)" << std::endl;
    EXPECT_GE(raw - cancelled, 15.0);
}

namespace {

// Counts what a branch of a track carries.
struct Flow {
    std::atomic<int> buffers{0};
    static GstPadProbeReturn onBuffer(GstPad*, GstPadProbeInfo*, gpointer data) {
        ++static_cast<Flow*>(data)->buffers;
        return GST_PAD_PROBE_DROP;
    }
    void watch(const TrackPtr& track) {
        GstPad* pad = std::dynamic_pointer_cast<GstTrack>(track)->attachRaw();
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &Flow::onBuffer, this, nullptr);
    }
};

const Json kMicrophoneAsTheAppAsks = Json::parse(
    R"({"audio":{"echoCancellation":true,"noiseSuppression":true,"autoGainControl":true}})");

QStringList logged;
void keepLog(QtMsgType, const QMessageLogContext&, const QString& text) {
    logged << text;
}

} // namespace

TEST_F(GstCapture, WithoutTheProcessorTheMicrophoneIsSentAsItIsAndTheLogSaysSoOnce) {
    // The plugin taken away, as on a machine without it.
    GstRegistry* registry = gst_registry_get();
    QList<GstPluginFeature*> removed;
    for (const char* name : {"webrtcdsp", "webrtcechoprobe"}) {
        if (GstPluginFeature* feature = gst_registry_lookup_feature(registry, name)) {
            gst_registry_remove_feature(registry, feature);
            removed << feature;
        }
    }
    logged.clear();
    QtMessageHandler previous = qInstallMessageHandler(&keepLog);
    {
        Flow flows[2];
        GstStackOptions o;
        o.audioSink = QStringLiteral("fakesink");
        o.microphoneSource = QStringLiteral("audiotestsrc is-live=true");
        GstRtcStack stack(o);
        for (Flow& flow : flows) {
            auto stream = run(stack.getUserMedia(kMicrophoneAsTheAppAsks));
            ASSERT_EQ(stream->audioTracks().size(), 1);
            flow.watch(stream->audioTracks().first());
            EXPECT_TRUE(waitUntil([&] { return flow.buffers > 0; }));
            run(stream->audioTracks().first()->stop());
        }
    }
    qInstallMessageHandler(previous);
    for (GstPluginFeature* feature : removed) {
        gst_registry_add_feature(registry, feature);
        gst_object_unref(feature);
    }
    EXPECT_EQ(logged.filter(QStringLiteral("webrtcdsp")).size(), 1)
        << logged.join('\n').toStdString();
}

TEST_F(GstCapture, TheDevelopmentBuildStandsInATestPatternAndToneForMissingDevices) {
    for (const MediaDeviceInfo& d : GstRtcStack().devices())
        GTEST_SKIP() << "this machine has a capture device: " << d.label.toStdString();
    const Json camera = Json::parse(R"({"audio":true,"video":true})");
    for (const bool development : {false, true}) {
        SCOPED_TRACE(development ? "development" : "release");
        GstStackOptions o =
            stackOptionsFor(StackSettings{QStringLiteral("https://quorvane.example"), development});
        o.audioSink = QStringLiteral("fakesink");
        GstRtcStack stack(o);
        if (!development) {
            EXPECT_THROW(run(stack.getUserMedia(camera)), RtcError);
            EXPECT_THROW(run(stack.getUserMedia(kMicrophoneAsTheAppAsks)), RtcError);
            continue;
        }
        auto stream = run(stack.getUserMedia(camera));
        ASSERT_EQ(stream->videoTracks().size(), 1);
        ASSERT_EQ(stream->audioTracks().size(), 1);
        Flow video, audio;
        video.watch(stream->videoTracks().first());
        audio.watch(stream->audioTracks().first());
        EXPECT_TRUE(waitUntil([&] { return video.buffers > 0 && audio.buffers > 0; }));
        run(stream->dispose());
        for (const auto& t : stream->videoTracks() + stream->audioTracks())
            run(t->stop());
    }
}

TEST(GstStackOptionsForTheApp, FollowTheServerAndTheBuild) {
    struct Case {
        const char* server;
        bool development;
        bool loopbackOnly;
        CaptureSource capture;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8181", false, true, CaptureSource::devices},
        {"ws://localhost:8181/ws", true, true, CaptureSource::devicesElseTest},
        {"https://quorvane.example", true, false, CaptureSource::devicesElseTest},
        {"https://quorvane.example", false, false, CaptureSource::devices},
    };
    for (const Case& c : cases) {
        const GstStackOptions o =
            stackOptionsFor(StackSettings{QString::fromLatin1(c.server), c.development});
        EXPECT_EQ(o.loopbackOnly, c.loopbackOnly) << c.server;
        EXPECT_EQ(o.capture, c.capture) << c.server;
    }
}

TEST_F(GstCapture, WithALoopbackServerEveryLocalCandidateIs127001AndTheLinkConnects) {
    auto make = [] {
        GstStackOptions o =
            stackOptionsFor(StackSettings{QStringLiteral("ws://localhost:8181/ws")});
        o.capture = CaptureSource::test;
        o.audioSink = QStringLiteral("fakesink");
        return std::make_unique<GstRtcStack>(o);
    };
    auto a = make();
    auto b = make();
    Link link(*a, *b);
    auto voice =
        run(link.offerer->pc->addTransceiver(MediaKind::audio, Direction::sendOnly, {}, {}));
    auto tone = run(a->getUserMedia(Json::parse(R"({"audio":true})")));
    run(voice->replaceTrack(tone->audioTracks().first()));
    link.negotiate();
    ASSERT_TRUE(link.waitConnected());
    ASSERT_TRUE(waitUntil([&] { return !link.answerer->tracks.isEmpty(); }));
    for (const auto& side : {link.offerer, link.answerer}) {
        ASSERT_TRUE(waitUntil(
            [&] { return !side->candidates.isEmpty() && !side->candidates.last().candidate; }));
        int gathered = 0;
        for (const auto& c : side->candidates) {
            if (!c.candidate) continue;
            ++gathered;
            const QStringList f = c.candidate->split(' ', Qt::SkipEmptyParts);
            ASSERT_GE(f.size(), 5) << c.candidate->toStdString();
            EXPECT_EQ(f[4], "127.0.0.1") << c.candidate->toStdString();
        }
        EXPECT_GT(gathered, 0);
    }
    run(link.offerer->pc->close());
    run(link.answerer->pc->close());
}
