/*
 * Checks that a loss between a relay and its leaf is mended by a key frame requested all the way
 * up at the source. Three stacks are chained by two links, the track received on the first being
 * forwarded on the second. Pad probes sit at both ends of the path: one counts requests at the
 * source's encoder, the other drops what leaves the relay's payloader once m_toCut is raised.
 * Probes run on GStreamer's threads while the test body reads and sets the counters, hence the
 * atomics.
 */
#include "gst_test_peers.h"
#include "manual_timers.h"
#include "rtc/gst/gst_remote_track.h"
#include "rtc/gst/gst_video_renderer.h"
#include "run_task.h"

#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <atomic>

using namespace quorvane;
using namespace quorvane::rtc;
using namespace quorvane::rtc::gst;
using namespace quorvane::rtc::gst::test;
using quorvane::test::run;
using quorvane::test::waitUntil;

namespace {

// The pipeline a stack runs in, reached through a branch of one of its tracks.
GstElement* pipelineOf(const TrackPtr& track) {
    auto gst = std::dynamic_pointer_cast<GstTrack>(track);
    if (!gst) return nullptr;
    GstPad* branch = gst->attachRaw();
    if (!branch) return nullptr;
    GstElement* last = gst_pad_get_parent_element(branch);
    // Each parent lookup returns a new reference. The one on the element is dropped below, while
    // the pipeline's passes to the caller, who must release it. The branch is only a way in and is
    // detached again before returning.
    auto* pipeline = GST_ELEMENT(gst_object_get_parent(GST_OBJECT(last)));
    gst_object_unref(last);
    gst->detach(branch);
    return pipeline;
}

// The one element the factory made in the pipeline (webrtcbin's own included).
GstElement* onlyElement(GstElement* pipeline, const char* factory) {
    GstElement* found = nullptr;
    int count = 0;
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* e = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory* f = gst_element_get_factory(e);
        if (f && g_strcmp0(GST_OBJECT_NAME(f), factory) == 0) {
            ++count;
            // The match needs a reference of its own, because resetting the value below releases
            // the iterator's.
            if (!found) found = GST_ELEMENT(gst_object_ref(e));
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    // Two matches are as useless as none: a probe on the wrong encoder or payloader would make the
    // test prove nothing. The caller gets either a reference to unref or null.
    if (count != 1 && found) {
        gst_object_unref(found);
        found = nullptr;
    }
    return found;
}

// A source whose encoder makes key frames only when asked, a relay and a
// leaf; what the relay sends its leaf can be cut for a moment (a loss on the
// leaf's link alone), and the key-frame requests reaching the source's
// encoder are counted.
class RelayedKeyFrameRequests : public ::testing::Test {
protected:
    void SetUp() override {
        const QString missing = missingElementsText();
        // A fatal failure in SetUp keeps the test body from running, so missing plugins are
        // reported by name rather than as a timeout.
        if (!missing.isEmpty()) GTEST_FAIL() << missing.toStdString();
    }

    void TearDown() override {
        // Releases the references that pipelineOf() handed over and keep() stored.
        for (GstElement* p : m_pipelines)
            gst_object_unref(p);
    }

    static std::unique_ptr<GstRtcStack> stack(bool periodicKeyFrames) {
        GstStackOptions o;
        o.capture = CaptureSource::test;
        o.audioSink = QStringLiteral("fakesink");
        o.loopbackOnly = true;
        o.periodicKeyFrames = periodicKeyFrames;
        return std::make_unique<GstRtcStack>(o);
    }

    GstElement* keep(GstElement* pipeline) {
        if (pipeline) m_pipelines << pipeline;
        return pipeline;
    }

    void countKeyFrameRequests(GstElement* encoder) {
        // Key-frame requests travel upstream, against the media, so they enter the encoder through
        // its source pad. The probe only looks and lets the event go on, or the encoder would
        // never answer it.
        GstPad* out = gst_element_get_static_pad(encoder, "src");
        gst_pad_add_probe(
            out, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM,
            [](GstPad*, GstPadProbeInfo* info, gpointer data) {
                if (gst_video_event_is_force_key_unit(GST_PAD_PROBE_INFO_EVENT(info)))
                    ++static_cast<RelayedKeyFrameRequests*>(data)->m_requestsAtSource;
                return GST_PAD_PROBE_OK;
            },
            this, nullptr);
        gst_object_unref(out);
    }

    void cutAfter(GstElement* payloader) {
        GstPad* out = gst_element_get_static_pad(payloader, "src");
        // Packets already carry their sequence numbers here, so a drop leaves a gap that the leaf
        // can notice. Both probe types are needed because a payloader may push single buffers or
        // whole lists; a list uses up one count, however many packets it holds.
        gst_pad_add_probe(
            out, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
            [](GstPad*, GstPadProbeInfo*, gpointer data) {
                auto* self = static_cast<RelayedKeyFrameRequests*>(data);
                // At zero everything passes, so the probe can be installed early and armed later
                // by setting m_toCut.
                if (self->m_toCut.load() <= 0) return GST_PAD_PROBE_OK;
                --self->m_toCut;
                return GST_PAD_PROBE_DROP;
            },
            this, nullptr);
        gst_object_unref(out);
    }

    QList<GstElement*> m_pipelines;
    std::atomic<int> m_requestsAtSource{0};
    std::atomic<int> m_toCut{0};
};

} // namespace

TEST_F(RelayedKeyFrameRequests, LeafRecoversFromALossOnItsLinkByAKeyFrameItAskedTheSourceFor) {
    // Only the source runs without periodic key frames: a scheduled one could mend the leaf's
    // picture and hide a request that never arrived.
    auto source = stack(false);
    auto relay = stack(true);
    auto leaf = stack(true);

    Link up(*source, *relay);
    auto video = run(up.offerer->pc->addTransceiver(MediaKind::video, Direction::sendOnly, {}, {}));
    auto camera = run(source->getUserMedia(Json::parse(R"({"video":true})")));
    run(video->replaceTrack(camera->videoTracks().first()));
    up.negotiate();
    ASSERT_TRUE(up.waitConnected());
    ASSERT_TRUE(waitUntil([&] { return up.answerer->tracks.size() == 1; }));
    const TrackPtr received = up.answerer->tracks.first().track;

    Link down(*relay, *leaf);
    auto forward =
        run(down.offerer->pc->addTransceiver(MediaKind::video, Direction::sendOnly, {}, {}));
    down.negotiate();
    ASSERT_TRUE(down.waitConnected());
    // What the relay received from the source becomes what it sends to the leaf, which joins the
    // two links into one path.
    run(forward->replaceTrack(received));
    ASSERT_TRUE(waitUntil([&] { return down.answerer->tracks.size() == 1; }));
    auto shown = down.answerer->tracks.first().track;
    auto leafTrack = std::dynamic_pointer_cast<GstRemoteTrack>(shown);
    ASSERT_TRUE(leafTrack);

    GstElement* encoder = onlyElement(keep(pipelineOf(camera->videoTracks().first())), "vp8enc");
    GstElement* payloader = onlyElement(keep(pipelineOf(received)), "rtpvp8pay");
    ASSERT_TRUE(encoder && payloader);
    countKeyFrameRequests(encoder);
    cutAfter(payloader);
    // The probes belong to the pads, which live on with their elements in the pipelines, so these
    // references can go.
    gst_object_unref(encoder);
    gst_object_unref(payloader);

    // The leaf decodes what arrives (from the next key frame on).
    auto renderer = leaf->createRenderer();
    run(renderer->init());
    auto stream = run(leaf->createLocalStream(QStringLiteral("program-video")));
    stream->addTrack(shown);
    renderer->setStream(stream);
    auto* gst = dynamic_cast<GstVideoRenderer*>(renderer.get());
    ASSERT_TRUE(gst);

    // Well past the relay's interval for key-frame requests (the stream runs
    // at 30 frames a second), a few frames of the leaf's link are lost: only
    // a key frame asked of the source mends that.
    ASSERT_TRUE(waitUntil([&] { return leafTrack->facts().frames > 60; }, 20000));
    // The baselines are read before the cut, so that whatever recovery adds is counted as new.
    const quint64 keyFrames = leafTrack->facts().keyFrames;
    const int requests = m_requestsAtSource.load();
    const auto before = gst->framesShown();
    m_toCut = 3;
    EXPECT_TRUE(waitUntil(
        [&] {
            // A new key frame alone does not show that decoding resumed, so the picture must also
            // advance: with 70 frames shown before the cut, at least 131 are needed.
            return leafTrack->facts().keyFrames > keyFrames && gst->framesShown() > before + 60;
        },
        15000))
        << "key frames at the leaf " << leafTrack->facts().keyFrames << " (were " << keyFrames
        << "), frames shown " << gst->framesShown() << " (were " << before << ")";
    // Ties the recovery to the source: at least one more request must have reached its encoder
    // since the baseline.
    EXPECT_GT(m_requestsAtSource.load(), requests);

    // The wait above is an EXPECT, so this shutdown runs even when recovery fails. It goes from
    // the leaf's renderer back up to the source's link.
    run(renderer->dispose());
    run(down.offerer->pc->close());
    run(down.answerer->pc->close());
    run(up.offerer->pc->close());
    run(up.answerer->pc->close());
}
