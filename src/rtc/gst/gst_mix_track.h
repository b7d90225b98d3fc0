#pragma once

#include "gst_local_track.h"

#include <QHash>

namespace quorvane::rtc::gst {

// A local audio track fed by an audiomixer: each input comes raw on a branch
// of its own (a received one decoded once for all its uses) and is mixed, and
// the mix is encoded once for every sender. The mixer is live of itself and
// gives silence while it has no inputs. The mix goes in 20 ms periods, the frame
// the encoder takes, so every stage after the mixer handles one buffer per
// frame.
class GstMixTrack final : public GstLocalTrack, public MixTrack {
public:
    GstMixTrack(GstMediaPipeline& pipeline, QString label);
    ~GstMixTrack() override;

    QList<TrackPtr> inputs() const override { return m_inputs; }
    void setInputs(QList<TrackPtr> inputs) override;
    QCoro::Task<> stop() override;

    static constexpr int kPeriodMs = 20;

private:
    GstMixTrack(GstMediaPipeline& pipeline, QString label, GstElement* mixer);
    struct Input {
        std::shared_ptr<GstTrack> track;
        GstPad* branch = nullptr; // the input's, converted to the mixer's format
        GstPad* mixerPad = nullptr;
    };
    void attachInput(const std::shared_ptr<GstTrack>& track);
    // Ready once the input no longer feeds the mixer.
    std::shared_future<void> detachInput(const Input& input);
    void end();

    GstElement* m_mixer = nullptr;
    QList<TrackPtr> m_inputs;
    QHash<QString, Input> m_attached; // by track id
    bool m_ended = false;
};

} // namespace quorvane::rtc::gst
