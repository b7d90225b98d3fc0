#include "gst_media_stream.h"

#include <QUuid>

namespace quorvane::rtc::gst {

GstMediaStream::GstMediaStream(QString label)
    : m_id(label.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : label) {}

QList<TrackPtr> GstMediaStream::audioTracks() const {
    QList<TrackPtr> out;
    for (const auto& t : m_tracks)
        if (t->kind() == MediaKind::audio) out << t;
    return out;
}

QList<TrackPtr> GstMediaStream::videoTracks() const {
    QList<TrackPtr> out;
    for (const auto& t : m_tracks)
        if (t->kind() == MediaKind::video) out << t;
    return out;
}

void GstMediaStream::addTrack(TrackPtr track) {
    if (track && !m_tracks.contains(track)) m_tracks << std::move(track);
}

QCoro::Task<> GstMediaStream::dispose() {
    // Tracks may be shared with other streams and senders: they stay.
    m_tracks.clear();
    co_return;
}

} // namespace quorvane::rtc::gst
