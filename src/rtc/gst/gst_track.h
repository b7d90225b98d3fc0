#pragma once

#include "gst_media_pipeline.h"
#include "rtc/rtc_stack.h"

#include <QHash>
#include <QMutex>
#include <QUuid>

namespace quorvane::rtc::gst {

// What every track of this stack can do for the pipeline: hand out a branch
// of encoded frames for a sender (VP8 or Opus, ready for a payloader), and a
// branch of raw video for a renderer or of raw audio for a mix.
class GstTrack : public virtual MediaTrack {
public:
    GstTrack(GstMediaPipeline& pipeline, MediaKind kind, QString label)
        : m_pipeline(pipeline), m_id(QUuid::createUuid().toString(QUuid::WithoutBraces)),
          m_kind(kind), m_label(std::move(label)) {}
    QString id() const override { return m_id; }
    MediaKind kind() const override { return m_kind; }
    QString label() const override { return m_label; }

    // A new branch for one sender; its source pad gives encoded frames.
    virtual GstPad* attachEncoded(const std::optional<SendEncoding>& encoding) = 0;
    // A new branch of raw video (RGBx is made by the renderer) or audio (S16LE).
    virtual GstPad* attachRaw() = 0;
    // A new branch of raw audio, converted for a mixer's pad. No queue of its
    // own: the pad holds what arrives until the mixer's next period, and a
    // live mixer takes it in time; a queue per input and mix would be one
    // more thread woken for every buffer. Null for a track without audio.
    virtual GstPad* attachMixInput() { return nullptr; }
    // A key frame soon, on every branch (after a sender switched to it).
    virtual void requestKeyFrame(GstPad* branch) = 0;
    // The bitrate the branch's encoder aims at; a branch that forwards what
    // it receives has no encoder and keeps what arrives.
    virtual void setTargetBitrate(GstPad* branch, int bitsPerSecond) {
        (void)branch;
        (void)bitsPerSecond;
    }
    virtual bool stopped() const = 0;

    // Ends a branch made by attachEncoded or attachRaw.
    // after runs on the stack's thread once the branch is gone; the future is
    // ready once the track no longer feeds it.
    std::shared_future<void> detach(GstPad* branchPad, std::function<void()> after = {}) {
        QMutexLocker lock(&m_branchesLock);
        auto it = m_branches.find(branchPad);
        if (it == m_branches.end()) {
            lock.unlock();
            return m_pipeline.removeBranch(nullptr, {}, std::move(after));
        }
        const Branch b = *it;
        m_branches.erase(it);
        lock.unlock();
        auto unlinked = m_pipeline.removeBranch(b.teePad, b.elements, std::move(after));
        gst_object_unref(b.teePad);
        return unlinked;
    }

protected:
    struct Branch {
        GstPad* teePad = nullptr;
        QList<GstElement*> elements;
    };
    // Links a new chain to a request pad of tee; returns the chain's last src pad.
    GstPad* branchFrom(GstElement* tee, QList<GstElement*> chain) {
        m_pipeline.addChain(chain);
        GstPad* teePad = gst_element_request_pad_simple(tee, "src_%u");
        GstPad* sink = gst_element_get_static_pad(chain.first(), "sink");
        // A serialized query (an allocation query after a new branch made the
        // source renegotiate) waits until the branch's queue has drained, and
        // the tee sends it down every branch: one branch held up downstream
        // would hold the track up for all. The branch answers none.
        gst_pad_add_probe(
            sink, GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM,
            [](GstPad*, GstPadProbeInfo* info, gpointer) {
                return GST_QUERY_IS_SERIALIZED(GST_PAD_PROBE_INFO_QUERY(info)) ? GST_PAD_PROBE_DROP
                                                                               : GST_PAD_PROBE_OK;
            },
            nullptr, nullptr);
        gst_pad_link(teePad, sink);
        gst_object_unref(sink);
        GstPad* out = gst_element_get_static_pad(chain.last(), "src");
        QMutexLocker lock(&m_branchesLock);
        m_branches.insert(out, Branch{teePad, chain});
        gst_object_unref(out); // the element keeps it; callers use it while attached
        return out;
    }
    // Ends every branch (the track stops).
    void detachAll() {
        QList<GstPad*> pads;
        {
            QMutexLocker lock(&m_branchesLock);
            pads = m_branches.keys();
        }
        for (GstPad* p : pads)
            detach(p);
    }
    GstMediaPipeline& m_pipeline;

private:
    QString m_id;
    MediaKind m_kind;
    QString m_label;
    mutable QMutex m_branchesLock;
    QHash<GstPad*, Branch> m_branches;
};

// A leaky queue: a slow branch drops its own frames rather than stall the others.
inline GstElement* makeBranchQueue() {
    GstElement* q = GstMediaPipeline::make("queue");
    g_object_set(q, "leaky", 2, "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time",
                 guint64(500 * GST_MSECOND), nullptr);
    return q;
}

} // namespace quorvane::rtc::gst
