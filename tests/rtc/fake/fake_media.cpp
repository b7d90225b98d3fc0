/*
 * Stands in for tracks, mixes, streams and renderers, and writes calls such as stop, setInputs and
 * dispose as text into the shared FakeRtcStack, so their order can be compared across objects. A
 * call is recorded before a flag makes it throw or hang, so failed and unfinished calls show up
 * too. The stopped and disposed flags are set last and mean that the call ran to its end. The
 * objects hold the stack by reference, so it must outlive them.
 */
#include "fake_media.h"

#include "fake_rtc_stack.h"

namespace quorvane::rtc::fake {

FakeTrack::FakeTrack(FakeRtcStack& stack, QString id, MediaKind kind, QString label)
    : m_stack(stack), m_id(std::move(id)), m_kind(kind), m_label(std::move(label)) {}

QCoro::Task<> FakeTrack::stop() {
    m_stack.record("track.stop " + m_id);
    if (failStop) throw RtcError(QStringLiteral("pista nu se oprește"));
    if (hangStop) co_await m_stack.never();
    stopped = true;
}

FakeMixTrack::FakeMixTrack(FakeRtcStack& stack, QString id, QString label)
    : m_stack(stack), m_id(std::move(id)), m_label(std::move(label)) {}

QCoro::Task<> FakeMixTrack::stop() {
    m_stack.record("track.stop " + m_id);
    stopped = true;
    co_return;
}

// Null and non-audio tracks are dropped silently; order and duplicates are kept. With label "mix"
// and inputs a1, null and a video track, the record reads "mix.setInputs mix a1".
void FakeMixTrack::setInputs(QList<TrackPtr> inputs) {
    m_inputs.clear();
    for (auto& t : inputs)
        if (t && t->kind() == MediaKind::audio) m_inputs << std::move(t);
    m_stack.record(QStringLiteral("mix.setInputs %1 %2").arg(m_label, inputIds()));
}

QString FakeMixTrack::inputIds() const {
    QStringList ids;
    for (const auto& t : m_inputs)
        ids << t->id();
    return ids.join(',');
}

FakeStream::FakeStream(FakeRtcStack& stack, QString id) : m_stack(stack), m_id(std::move(id)) {}

QList<TrackPtr> FakeStream::audioTracks() const {
    QList<TrackPtr> out;
    for (const auto& t : m_tracks)
        if (t->kind() == MediaKind::audio) out << t;
    return out;
}

QList<TrackPtr> FakeStream::videoTracks() const {
    QList<TrackPtr> out;
    for (const auto& t : m_tracks)
        if (t->kind() == MediaKind::video) out << t;
    return out;
}

QCoro::Task<> FakeStream::dispose() {
    m_stack.record("stream.dispose " + m_id);
    if (hangDispose) co_await m_stack.never();
    disposed = true;
}

FakeRenderer::FakeRenderer(FakeRtcStack& stack, int number) : m_stack(stack), m_number(number) {
    m_stack.liveRenderers++;
}

// The count drops here and not in dispose(), so a disposed renderer that someone still holds
// counts as live.
FakeRenderer::~FakeRenderer() {
    m_stack.liveRenderers--;
}

QCoro::Task<> FakeRenderer::init() {
    m_stack.record(QStringLiteral("renderer%1.init").arg(m_number));
    co_return;
}

void FakeRenderer::setStream(StreamPtr stream) {
    m_stack.record(QStringLiteral("renderer%1.setStream %2")
                       .arg(m_number)
                       .arg(stream ? stream->id() : QStringLiteral("-")));
    m_stream = std::move(stream);
}

QCoro::Task<> FakeRenderer::dispose() {
    m_stack.record(QStringLiteral("renderer%1.dispose").arg(m_number));
    if (m_stack.hangRendererDispose) co_await m_stack.never();
}

} // namespace quorvane::rtc::fake
