#include "gst_mix_track.h"

namespace quorvane::rtc::gst {

GstMixTrack::GstMixTrack(GstMediaPipeline& pipeline, QString label)
    : GstMixTrack(pipeline, std::move(label), GstMediaPipeline::make("audiomixer")) {}

GstMixTrack::GstMixTrack(GstMediaPipeline& pipeline, QString label, GstElement* mixer)
    : GstLocalTrack(pipeline, MediaKind::audio, std::move(label), mixer), m_mixer(mixer) {
    setMixer(mixer);
    m_silence = GstMediaPipeline::make("audiotestsrc");
    g_object_set(m_silence, "is-live", TRUE, "wave", 4 /* silence */, nullptr);
    gst_bin_add(GST_BIN(m_pipeline.bin()), m_silence);
    gst_element_link(m_silence, m_mixer);
    gst_element_sync_state_with_parent(m_silence);
}

GstMixTrack::~GstMixTrack() {
    end();
}

QCoro::Task<> GstMixTrack::stop() {
    end();
    co_await GstLocalTrack::stop();
}

void GstMixTrack::end() {
    if (m_ended) return;
    m_ended = true;
    for (const Input& input : std::as_const(m_attached))
        detachInput(input);
    m_attached.clear();
    m_inputs.clear();
    if (m_silence) m_pipeline.removeElement(m_silence);
    m_silence = nullptr;
}

void GstMixTrack::setInputs(QList<TrackPtr> inputs) {
    if (m_ended) return;
    QList<TrackPtr> kept;
    QHash<QString, std::shared_ptr<GstTrack>> wanted;
    for (const auto& t : inputs) {
        auto track = std::dynamic_pointer_cast<GstTrack>(t);
        if (!track || track->kind() != MediaKind::audio || track.get() == this ||
            wanted.contains(track->id()))
            continue;
        wanted.insert(track->id(), track);
        kept << t;
    }
    for (auto it = m_attached.begin(); it != m_attached.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        detachInput(*it);
        it = m_attached.erase(it);
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        if (!m_attached.contains(it.key())) attachInput(it.value());
    m_inputs = kept;
}

void GstMixTrack::attachInput(const std::shared_ptr<GstTrack>& track) {
    Input input;
    input.track = track;
    // Raw: a received voice is decoded once for the playout and every mix, a
    // local one never encoded for it.
    input.branch = track->attachRaw();
    if (!input.branch) return; // a stopped track feeds nothing
    GstElement* convert = GstMediaPipeline::make("audioconvert");
    GstElement* resample = GstMediaPipeline::make("audioresample");
    input.convert = {convert, resample};
    m_pipeline.addChain(input.convert);
    GstPad* in = gst_element_get_static_pad(convert, "sink");
    gst_pad_link(input.branch, in);
    gst_object_unref(in);
    input.mixerPad = gst_element_request_pad_simple(m_mixer, "sink_%u");
    GstPad* out = gst_element_get_static_pad(resample, "src");
    if (gst_pad_link(out, input.mixerPad) != GST_PAD_LINK_OK)
        m_pipeline.log(QStringLiteral("intrarea nu se leaga la mixer"));
    gst_object_unref(out);
    m_attached.insert(track->id(), input);
}

void GstMixTrack::detachInput(const Input& input) {
    if (!input.branch) return;
    GstMediaPipeline* pipeline = &m_pipeline;
    auto* mixer = GST_ELEMENT(gst_object_ref(m_mixer));
    const QList<GstElement*> convert = input.convert;
    GstPad* mixerPad = input.mixerPad;
    // Once nothing flows from the input any more, its branch and mixer pad go.
    input.track->detach(input.branch, [pipeline, mixer, convert, mixerPad] {
        for (GstElement* e : convert)
            pipeline->removeElement(e);
        if (mixerPad) {
            gst_element_release_request_pad(mixer, mixerPad);
            gst_object_unref(mixerPad);
        }
        gst_object_unref(mixer);
    });
}

} // namespace quorvane::rtc::gst
