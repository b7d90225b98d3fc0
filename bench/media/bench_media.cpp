// The clip player against a bare pipeline playing the same local clip into an
// appsink (uridecodebin, videoconvert to RGBx): the time to the first frame,
// then the CPU time per second of 720p playback at real speed. Both run in
// this process one after the other; only the ratios compare.
//
// bench_media [runs of the first frame, default 10] [seconds of playback, default 8]

#include "gstkit/gst_sample_image.h"
#include "gstkit/gst_start.h"
#include "media/gst/gst_media_player.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <sys/resource.h>

using namespace quorvane;
using quorvane::media::gst::GstMediaPlayer;

namespace {

// User and system time of the whole process, so the decoding done on GStreamer's own threads
// counts too. It is a running total: callers take the difference of two readings. 2 s and 500000
// µs read as 2.5.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs this thread's events between checks, so work queued to it goes on during the wait. done()
// is tested before the clock, so a condition that already holds returns true at once, and one that
// comes true late still counts if it is seen before the timeout check.
bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Runs a pipeline description to its end, blocking on the bus instead of a main loop. True only
// for end of stream; an error message, or 300 s with neither (a null message), gives false.
bool encode(const QString& description) {
    GError* error = nullptr;
    GstElement* p = gst_parse_launch(description.toUtf8().constData(), &error);
    if (!p) return false;
    gst_element_set_state(p, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(p);
    GstMessage* m = gst_bus_timed_pop_filtered(bus, 300 * GST_SECOND,
                                               GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = m && GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS;
    if (m) gst_message_unref(m);
    gst_object_unref(bus);
    // An element has to be back in the NULL state before its last reference goes.
    gst_element_set_state(p, GST_STATE_NULL);
    gst_object_unref(p);
    return ok;
}

// The reference: decode into an appsink, converting as the player does.
struct Bare {
    // Owned here and released by the destructor. The constructor leaves it unstarted, so that the
    // caller picks the state and the moment.
    GstElement* pipeline = nullptr;
    // Atomic because the appsink callbacks add to it on streaming threads while the main thread
    // polls it.
    std::atomic<int> frames{0};

    // playbin: the same through playbin with nothing of the player around it
    // (what playbin itself costs); flags: with the flags the player sets (what
    // is left is the player's own share).
    Bare(const QString& uri, bool playbin, bool flags = false) {
        GstElement* sink = nullptr;
        if (playbin) {
            pipeline = gst_element_factory_make("playbin", nullptr);
            // TRUE gives the bin a ghost pad for videoconvert's open input, which playbin needs to
            // link it as its video sink.
            GstElement* video = gst_parse_bin_from_description(
                "videoconvert ! appsink name=v sync=true caps=video/x-raw,format=RGBx", TRUE,
                nullptr);
            GstElement* audio = gst_element_factory_make("fakesink", nullptr);
            // fakesink does not follow the clock by default; without this the audio would be
            // consumed as fast as it is decoded.
            g_object_set(audio, "sync", TRUE, nullptr);
            g_object_set(pipeline, "uri", uri.toUtf8().constData(), "video-sink", video,
                         "audio-sink", audio, nullptr);
            sink = gst_bin_get_by_name(GST_BIN(video), "v");
            if (flags) {
                // No text, native video, no software colour balance.
                guint f = 0;
                g_object_get(pipeline, "flags", &f, nullptr);
                // Read first and then changed, so the other bits keep playbin's defaults: 0x617,
                // for instance, loses 0x404, gains 0x40 and becomes 0x253.
                g_object_set(pipeline, "flags", (f & ~((1u << 2) | (1u << 10))) | (1u << 6),
                             nullptr);
            }
        } else {
            // Each branch has its own queue, and so its own thread: a sink that blocks in preroll
            // or on the clock does not hold up the other one.
            const QString d = "uridecodebin uri=" + uri +
                              " name=d d. ! queue ! videoconvert ! appsink name=v sync=true "
                              "caps=video/x-raw,format=RGBx d. ! queue ! audioconvert ! "
                              "fakesink sync=true";
            pipeline = gst_parse_launch(d.toUtf8().constData(), nullptr);
            sink = gst_bin_get_by_name(GST_BIN(pipeline), "v");
        }
        GstAppSinkCallbacks callbacks{};
        // Called when the pipeline prerolls in PAUSED, which is what lets a first frame be timed
        // without playing. Once playing starts, the same buffer comes again through new_sample and
        // is counted there too.
        callbacks.new_preroll = [](GstAppSink* s, gpointer data) -> GstFlowReturn {
            QImage image = gstkit::imageFromSample(gst_app_sink_pull_preroll(s));
            if (!image.isNull()) ++static_cast<Bare*>(data)->frames;
            return GST_FLOW_OK;
        };
        callbacks.new_sample = [](GstAppSink* s, gpointer data) -> GstFlowReturn {
            QImage image = gstkit::imageFromSample(gst_app_sink_pull_sample(s));
            if (!image.isNull()) ++static_cast<Bare*>(data)->frames;
            return GST_FLOW_OK;
        };
        // appsink copies the struct, so a local one will do, but it keeps the pointer to this
        // object: a Bare must stay at its address while the pipeline runs.
        gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
        // gst_bin_get_by_name returned a reference of its own; the pipeline still holds the sink.
        gst_object_unref(sink);
    }
    ~Bare() {
        // Stops the streaming threads first, so no callback reaches the counter after it is gone.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
};

// Sorts its own copy. An even count takes the upper of the two middle values: of 10 runs, the
// sixth smallest. Empty gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to the minimum.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int seconds = argc > 2 ? std::max(2, atoi(argv[2])) : 8;
    gstkit::startGstreamer();
    QTemporaryDir dir;
    const QString clip = dir.path() + "/clip720.mp4";
    std::printf("encoding a %d s 1280x720 H.264/AAC clip ...\n", seconds + 1);
    // One second more than is played, so the measured stretch ends before the clip does: 8 s of
    // playback gets 270 frames.
    const int frames = (seconds + 1) * 30;
    // Both sources have a fixed buffer count, which is what brings the end of stream encode()
    // waits for. An audio buffer holds 1024 samples by default, so 9 s at 48000 Hz is 421 buffers,
    // rounded down.
    if (!encode(QString("videotestsrc num-buffers=%1 pattern=ball ! video/x-raw,width=1280,"
                        "height=720,framerate=30/1 ! videoconvert ! openh264enc gop-size=30 "
                        "bitrate=3000000 ! h264parse ! mp4mux faststart=true name=m ! filesink "
                        "location=%2 audiotestsrc num-buffers=%3 ! audio/x-raw,rate=48000 ! "
                        "audioconvert ! avenc_aac ! aacparse ! m.")
                    .arg(frames)
                    .arg(clip)
                    .arg((seconds + 1) * 48000 / 1024))) {
        std::printf("could not encode the clip\n");
        return 1;
    }
    const QString uri = QUrl::fromLocalFile(clip).toString();

    std::vector<double> player, bare, plain, flagged;
    // The four kinds take turns within each round, so a slow drift of the machine touches them
    // alike. Each timer starts before its object is built, and each block tears its object down
    // after the time is stored, outside any measurement.
    for (int i = 0; i < runs; ++i) {
        {
            QElapsedTimer t;
            t.start();
            GstMediaPlayer p(GstMediaPlayer::Options{.audioSink = "fakesink"});
            bool shown = false;
            p.onFrame = [&](const QImage&) { shown = true; };
            auto task = p.open(media::MediaSource::file(clip));
            if (!waitFor([&] { return shown; }, 20000)) return 1;
            player.push_back(t.nsecsElapsed() / 1e6);
        }
        {
            QElapsedTimer t;
            t.start();
            Bare b(uri, false);
            gst_element_set_state(b.pipeline, GST_STATE_PAUSED);
            if (!waitFor([&] { return b.frames > 0; }, 20000)) return 1;
            bare.push_back(t.nsecsElapsed() / 1e6);
        }
        {
            QElapsedTimer t;
            t.start();
            Bare b(uri, true);
            gst_element_set_state(b.pipeline, GST_STATE_PAUSED);
            if (!waitFor([&] { return b.frames > 0; }, 20000)) return 1;
            plain.push_back(t.nsecsElapsed() / 1e6);
        }
        {
            QElapsedTimer t;
            t.start();
            Bare b(uri, true, true);
            gst_element_set_state(b.pipeline, GST_STATE_PAUSED);
            if (!waitFor([&] { return b.frames > 0; }, 20000)) return 1;
            flagged.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    const double pf = median(player), bf = median(bare);
    std::printf("first frame (median of %d): player %.1f ms, bare pipeline %.1f ms, ratio %.2f "
                "(goal <= 1.2)\n",
                runs, pf, bf, pf / bf);
    // The two ratios multiply to the overall one: bare 50 ms, playbin 60 ms and player 66 ms give
    // 1.20 and 1.10, together 1.32.
    std::printf("  of which playbin alone: %.1f ms (playbin / bare %.2f, player / playbin %.2f)\n",
                median(plain), median(plain) / bf, pf / median(plain));
    std::printf("  playbin with the player's flags: %.1f ms (player / that %.2f)\n",
                median(flagged), pf / median(flagged));

    double playerCpu = 0, bareCpu = 0;
    int playerFrames = 0, bareFrames = 0;
    {
        GstMediaPlayer p(GstMediaPlayer::Options{.audioSink = "fakesink"});
        p.onFrame = [&](const QImage&) { ++playerFrames; };
        auto task = p.open(media::MediaSource::file(clip));
        // Opening and prerolling are over before the first CPU reading, so only playback is
        // charged.
        waitFor([&] { return p.status().state == media::PlayState::paused; }, 20000);
        const double c0 = cpuSeconds();
        p.play();
        QElapsedTimer t;
        t.start();
        // The timeout is a second longer than the stretch, so the elapsed time normally ends the
        // wait.
        waitFor([&] { return t.elapsed() >= seconds * 1000; }, seconds * 1000 + 1000);
        // Divided by the time really elapsed, since the wait can overrun: 2.4 CPU s over 8 s is
        // 0.3.
        playerCpu = (cpuSeconds() - c0) / (t.elapsed() / 1000.0);
    }
    {
        Bare b(uri, false);
        gst_element_set_state(b.pipeline, GST_STATE_PAUSED);
        waitFor([&] { return b.frames > 0; }, 20000);
        const double c0 = cpuSeconds();
        gst_element_set_state(b.pipeline, GST_STATE_PLAYING);
        QElapsedTimer t;
        t.start();
        waitFor([&] { return t.elapsed() >= seconds * 1000; }, seconds * 1000 + 1000);
        bareCpu = (cpuSeconds() - c0) / (t.elapsed() / 1000.0);
        bareFrames = b.frames;
    }
    std::printf("720p playback, CPU seconds per second over %d s: player %.3f (%d frames), bare "
                "pipeline %.3f (%d frames), ratio %.2f (goal <= 1.2)\n",
                seconds, playerCpu, playerFrames, bareCpu, bareFrames, playerCpu / bareCpu);
    // A missed goal shows only in the printed ratios; the exit status is 1 when the clip cannot be
    // encoded or a first-frame run times out.
    return 0;
}
