#pragma once

#include "rtc/gst/gst_rtc_stack.h"

#include <QList>
#include <memory>

namespace quorvane::rtc::gst::test {

// A stack for tests: test pattern and tone, no sound card, loopback only.
std::unique_ptr<GstRtcStack> loopbackStack(int silenceMs = 5000, bool stampTime = false);

// One side of a link as the engine drives it: remote candidates wait for the
// remote description, states and tracks are recorded.
struct Side {
    PeerPtr pc;
    QList<PeerState> states;
    QList<RemoteTrack> tracks;
    QList<IceCandidate> candidates;
    bool remoteSet = false;
    QList<IceCandidate> pending;
    bool connected() const { return !states.isEmpty() && states.last() == PeerState::connected; }
};

// Two connections wired to each other; the offerer's transceivers are added
// by the caller before negotiate().
struct Link {
    std::shared_ptr<Side> offerer = std::make_shared<Side>();
    std::shared_ptr<Side> answerer = std::make_shared<Side>();
    Link(GstRtcStack& offerStack, GstRtcStack& answerStack);
    void negotiate();
    // negotiate() in two halves: the answerer may change its sections between them.
    void offer();
    void answer();
    // Applied to the offer's text on its way to both sides, as a peer of
    // another stack would write it; the answer as it went back.
    std::function<QString(const QString&)> rewriteOffer;
    SessionDescription sentAnswer;
    // Waits for both sides to report connected; false on time-out.
    bool waitConnected(int realMs = 20000);
};

// The reports of one type, first match.
std::optional<StatsReport> firstReport(const QList<StatsReport>& reports, const QString& type,
                                       const std::function<bool(const StatsReport&)>& match = {});
double number(const StatsReport& report, const char* name);

// What a machine lacking elements the backend needs is told; empty when none.
QString missingElementsText();

} // namespace quorvane::rtc::gst::test
