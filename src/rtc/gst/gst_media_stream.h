#pragma once

#include "rtc/rtc_stack.h"

namespace quorvane::rtc::gst {

// Tracks grouped under a label; it owns none of them.
class GstMediaStream final : public MediaStream {
public:
    explicit GstMediaStream(QString label);
    QString id() const override { return m_id; }
    QList<TrackPtr> audioTracks() const override;
    QList<TrackPtr> videoTracks() const override;
    void addTrack(TrackPtr track) override;
    QCoro::Task<> dispose() override;

private:
    QString m_id;
    QList<TrackPtr> m_tracks;
};

} // namespace quorvane::rtc::gst
