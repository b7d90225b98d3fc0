#include "rtc/gst/gst_media_pipeline.h"
#include "rtc/gst/gst_remote_track.h"

#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <atomic>

using namespace quorvane::rtc;
using namespace quorvane::rtc::gst;

namespace {

// A received video track forwarded to several children, fed by an idle
// source whose pad counts what travels up to the sender.
class RelayKeyFrames : public ::testing::Test {
protected:
    void SetUp() override {
        m_source = GstMediaPipeline::make("appsrc");
        gst_bin_add(GST_BIN(m_pipeline.bin()), m_source);
        ASSERT_NE(gst_element_set_state(m_pipeline.bin(), GST_STATE_PLAYING),
                  GST_STATE_CHANGE_FAILURE);
        GstPad* out = gst_element_get_static_pad(m_source, "src");
        gst_pad_add_probe(out, GST_PAD_PROBE_TYPE_EVENT_UPSTREAM, &RelayKeyFrames::count, this,
                          nullptr);
        m_track.emplace(m_pipeline, MediaKind::video, out, QStringLiteral("video0"), 1, nullptr,
                        false, [this] { return m_now.load(); });
        gst_object_unref(out);
        for (int i = 0; i < 6; ++i) {
            GstPad* branch = m_track->attachEncoded(std::nullopt);
            ASSERT_NE(branch, nullptr);
            m_children << branch;
        }
    }

    void TearDown() override {
        m_track.reset();
        gst_element_set_state(m_pipeline.bin(), GST_STATE_NULL);
    }

    static GstPadProbeReturn count(GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto* self = static_cast<RelayKeyFrames*>(data);
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (gst_video_event_is_force_key_unit(event)) {
            ++self->m_keyRequests;
            const GstStructure* s = gst_event_get_structure(event);
            if (gst_structure_has_field(s, "ssrc") || gst_structure_has_field(s, "payload"))
                ++self->m_named;
        } else if (GST_EVENT_TYPE(event) == GST_EVENT_CUSTOM_UPSTREAM)
            ++self->m_otherUpstream;
        return GST_PAD_PROBE_OK;
    }

    // Every child asks for a key frame, as after joining or a loss.
    void everyChildAsks() {
        for (GstPad* child : m_children)
            gst_pad_send_event(
                child, gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
    }

    GstMediaPipeline m_pipeline;
    GstElement* m_source = nullptr;
    std::optional<GstRemoteTrack> m_track;
    QList<GstPad*> m_children;
    std::atomic<qint64> m_now{50000};
    std::atomic<int> m_keyRequests{0};
    std::atomic<int> m_otherUpstream{0};
    std::atomic<int> m_named{0}; // requests naming an SSRC or payload type
};

} // namespace

TEST_F(RelayKeyFrames, ChildrenAskingTogetherReachTheSenderOnceAnInterval) {
    everyChildAsks();
    EXPECT_EQ(m_keyRequests, 1);

    m_now += GstRemoteTrack::kKeyFrameIntervalMs - 1;
    everyChildAsks();
    EXPECT_EQ(m_keyRequests, 1);

    m_now += 1;
    everyChildAsks();
    everyChildAsks();
    EXPECT_EQ(m_keyRequests, 2);

    // Other requests of the children are not held back.
    for (GstPad* child : m_children)
        gst_pad_send_event(child, gst_event_new_custom(GST_EVENT_CUSTOM_UPSTREAM,
                                                       gst_structure_new_empty("probe")));
    EXPECT_EQ(m_otherUpstream, m_children.size());
}

TEST_F(RelayKeyFrames, ChildsRequestGoesUpAsTheRelaysOwnWithoutTheChildLinksNames) {
    // As a child link's session asks: for its own SSRC and payload type,
    // which the upstream link knows nothing of.
    GstEvent* fromChild = gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0);
    GstStructure* s = gst_event_writable_structure(fromChild);
    gst_structure_set(s, "ssrc", G_TYPE_UINT, 0x1234u, "payload", G_TYPE_UINT, 100u, nullptr);
    gst_pad_send_event(m_children.first(), fromChild);
    EXPECT_EQ(m_keyRequests, 1);
    EXPECT_EQ(m_named, 0);
}
