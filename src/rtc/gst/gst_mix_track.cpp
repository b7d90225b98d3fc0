#include "gst_mix_track.h"

#include <chrono>
#include <vector>

namespace quorvane::rtc::gst {

namespace {

// A branch is cut once its current buffer is in the mixer, which takes one
// every period; the limit only guards against a stuck mixer.
constexpr auto kInputCutLimit = std::chrono::seconds(1);

GstElement* makeMixer() {
    // Live on its own, in time with the clock: with no inputs it gives
    // silence, and no silent source needs a thread waking for each buffer.
    GstElement* mixer = gst_element_factory_make_full("audiomixer", "force-live", TRUE, nullptr);
    return mixer ? mixer : GstMediaPipeline::make("audiomixer");
}

} // namespace

GstMixTrack::GstMixTrack(GstMediaPipeline& pipeline, QString label)
    : GstMixTrack(pipeline, std::move(label), makeMixer()) {}

GstMixTrack::GstMixTrack(GstMediaPipeline& pipeline, QString label, GstElement* mixer)
    : GstLocalTrack(pipeline, MediaKind::audio, std::move(label), mixer), m_mixer(mixer) {
    setMixer(mixer);
    // An input's buffer may come up to a period late and still be mixed (the
    // slack a silent live source of that period gave the mixer before).
    g_object_set(m_mixer, "output-buffer-duration", guint64(kPeriodMs * GST_MSECOND), "latency",
                 GstClockTime(kPeriodMs * GST_MSECOND), nullptr);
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
    // The inputs stop feeding the mixer before it stops: a branch still fed
    // when the mixer flushes hands the flush back to the input's tee, which
    // would then stop that track for its every other use.
    std::vector<std::shared_future<void>> cut;
    for (const Input& input : std::as_const(m_attached))
        cut.push_back(detachInput(input));
    const auto deadline = std::chrono::steady_clock::now() + kInputCutLimit;
    for (const auto& c : cut)
        c.wait_until(deadline);
    m_attached.clear();
    m_inputs.clear();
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
    input.branch = track->attachMixInput();
    if (!input.branch) return; // a stopped track feeds nothing
    input.mixerPad = gst_element_request_pad_simple(m_mixer, "sink_%u");
    if (gst_pad_link(input.branch, input.mixerPad) != GST_PAD_LINK_OK)
        m_pipeline.log(QStringLiteral("intrarea nu se leaga la mixer"));
    m_attached.insert(track->id(), input);
}

std::shared_future<void> GstMixTrack::detachInput(const Input& input) {
    if (!input.branch) return m_pipeline.removeBranch(nullptr, {});
    auto* mixer = GST_ELEMENT(gst_object_ref(m_mixer));
    GstPad* mixerPad = input.mixerPad;
    // Once nothing flows from the input any more, its branch and mixer pad go.
    return input.track->detach(input.branch, [mixer, mixerPad] {
        if (mixerPad) {
            gst_element_release_request_pad(mixer, mixerPad);
            gst_object_unref(mixerPad);
        }
        gst_object_unref(mixer);
    });
}

} // namespace quorvane::rtc::gst
