// The screen on the links: the own captured screen on the stage-up links (or,
// on the source, into the tree), which screen the screen renderer shows and
// which one goes down the tree.
#include "p2p_engine.h"

#include <QPointer>

namespace quorvane {

namespace {

QString idOf(const rtc::TrackPtr& track) {
    return track ? track->id() : QString();
}

} // namespace

rtc::TrackPtr P2PEngine::ownScreenTrack() const {
    if (!m_ownScreenStream || m_ownScreenStream->videoTracks().isEmpty()) return nullptr;
    return m_ownScreenStream->videoTracks().first();
}

QCoro::Task<> P2PEngine::startOwnScreen(rtc::StreamPtr stream) {
    QPointer<P2PEngine> self(this);
    if (!stream) co_return;
    // A capture that ends after the engine began closing belongs to nothing.
    if (m_closing) {
        co_await stopStream(stream);
        co_return;
    }
    co_await stopOwnScreen();
    if (!self) co_return;
    if (m_closing) {
        co_await stopStream(stream);
        co_return;
    }
    m_ownScreenStream = stream;
    if (m_config.isSource) {
        m_screenSlot = 0;
    } else {
        const auto track = ownScreenTrack();
        for (const auto& link : m_links.stageUp.all()) {
            if (!link->stageScreenSender || link->closed) continue;
            try {
                auto replacing = replace(link->stageScreenSender, track);
                co_await std::move(replacing);
            } catch (const std::exception& e) {
                if (self)
                    log(QStringLiteral("ecranul nu a intrat pe legătura de scenă: ") +
                        failureText(e));
            }
            if (!self) co_return;
        }
    }
    log(QStringLiteral("arăt ecranul"));
    co_await pickScreen(true);
    if (self) notify();
}

QCoro::Task<> P2PEngine::stopOwnScreen() {
    QPointer<P2PEngine> self(this);
    auto old = std::exchange(m_ownScreenStream, nullptr);
    if (!old) co_return;
    for (const auto& link : m_links.stageUp.all()) {
        if (!link->stageScreenSender || link->closed) continue;
        try {
            auto replacing = replace(link->stageScreenSender, nullptr);
            co_await std::move(replacing);
        } catch (const std::exception&) {
            // The link may be going; the screen leaves with it.
        }
        if (!self) co_return;
    }
    co_await stopStream(old);
    if (!self) co_return;
    if (m_config.isSource && m_screenSlot == 0) m_screenSlot = -1;
    log(QStringLiteral("nu mai arăt ecranul"));
    co_await pickScreen(true);
    if (self) notify();
}

QCoro::Task<> P2PEngine::setScreenSlot(int slot) {
    if (slot == m_screenSlot) co_return;
    QPointer<P2PEngine> self(this);
    m_screenSlot = slot;
    co_await pickScreen(true);
    if (self) notify();
}

QCoro::Task<> P2PEngine::pickScreen(bool forward) {
    QPointer<P2PEngine> self(this);
    const rtc::TrackPtr stage =
        m_screenSlot >= 1 ? m_stageScreens.value(m_screenSlot) : rtc::TrackPtr();
    rtc::TrackPtr shown;
    rtc::TrackPtr forwarded;
    if (m_config.isSource) {
        shown = stage;
        // A speaker's screen reaches the tree only through the source.
        forwarded = m_screenSlot == 0 ? ownScreenTrack() : stage;
    } else if (m_screenSlot >= 0) {
        rtc::TrackPtr candidate = stage;
        if (!candidate && m_links.upstream) candidate = m_links.upstream->screenTrack;
        if (!m_ownScreenStream) shown = candidate;
        forwarded = candidate;
    }
    const bool moved = idOf(forwarded) != idOf(m_program.screen);
    m_program.screen = forwarded;
    co_await setScreenRenderer(shown);
    if (!self) co_return;
    if (moved && forward) co_await forwardAll();
}

QCoro::Task<> P2PEngine::setScreenRenderer(rtc::TrackPtr track) {
    const QString id = idOf(track);
    if (m_closed || !m_screenRenderer || id == m_screenRendererTrack) co_return;
    QPointer<P2PEngine> self(this);
    m_screenRendererTrack = id;
    if (!track) {
        m_screenRenderer->setStream(nullptr);
    } else {
        auto making = localStream(QStringLiteral("screen"));
        auto stream = co_await std::move(making);
        // A newer pick replaced this one while the stream was made.
        if (!self || !m_screenRenderer || m_screenRendererTrack != id) co_return;
        stream->addTrack(track);
        m_screenRenderer->setStream(stream);
    }
    notify();
}

} // namespace quorvane
