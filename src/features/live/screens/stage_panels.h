#pragma once

#include <QPointer>
#include <QWidget>

namespace quorvane {

class LiveSession;
class PanelScaffold;

// "Requests": the pending requests to speak, each with "Accept" and "Reject".
// A card goes only when the server's list of requests changes.
class RequestsPanel final : public QWidget {
    Q_OBJECT
public:
    explicit RequestsPanel(LiveSession& session, QWidget* parent = nullptr);

    PanelScaffold* scaffold() const { return m_frame; }

private:
    void draw();

    QPointer<LiveSession> m_session;
    PanelScaffold* m_frame = nullptr;
};

// "Speakers": the creator, then who is on the stage. The creator and the
// moderators may take anyone down; anyone may leave the stage from their own
// card.
class SpeakersPanel final : public QWidget {
    Q_OBJECT
public:
    explicit SpeakersPanel(LiveSession& session, QWidget* parent = nullptr);

    PanelScaffold* scaffold() const { return m_frame; }

private:
    void draw();

    QPointer<LiveSession> m_session;
    PanelScaffold* m_frame = nullptr;
};

} // namespace quorvane
