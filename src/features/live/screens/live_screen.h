#pragma once

#include "live/screen_capture.h"
#include "ui/app_context.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QStackedLayout;

namespace quorvane {

class CallVideo;
class ParticipantsChatDrawer;
class EndedView;
class ExitHook;
class LiveBody;
class LiveSession;
class Timers;

// The page of one live or one call ("/live/:id", "?call=" and "&audio=1"):
// reads the live, makes and starts its session, shows the live body (or the
// call's picture), an ended view or a failure, and leaves the session when
// the page goes or the window closes. Leaving never ends the live; closing
// the window does, for its creator.
class LiveScreen final : public QWidget {
    Q_OBJECT
public:
    enum class View { loading, ended, live, call };

    LiveScreen(AppContext& context, Timers& timers, QString liveId, std::optional<QString> callId,
               bool audioOnly, QWidget* parent = nullptr);
    ~LiveScreen() override;

    // Where a call's ringing ends once its page has ended; the calls area sets it.
    static inline std::function<void(const QString& callId)> endCallRinging;

    View view() const { return m_view; }
    LiveSession* session() const;
    EndedView* endedView() const;
    LiveBody* body() const;
    CallVideo* callVideo() const;
    const QString& liveId() const { return m_liveId; }
    const std::optional<QString>& callId() const { return m_callId; }
    bool audioOnly() const { return m_audioOnly; }
    bool showScreenAtStart() const { return m_screenAtStart; }

    // Opens the side drawer over the page, or closes the one that is open.
    void toggleDrawer();
    ParticipantsChatDrawer* drawer() const;

    // The window is closing: the creator ends the live, then the session leaves.
    QCoro::Task<> quit();
    ScreenPick screenPick();

private:
    QCoro::Task<> start();
    void onChange();
    void rebuild();
    void showView(View view, QWidget* content, const QString& endedKey = {});

    AppContext& m_context;
    Timers& m_timers;
    QString m_liveId;
    std::optional<QString> m_callId;
    bool m_audioOnly = false;
    LivePlatform m_platform;

    QPointer<LiveSession> m_live;
    std::optional<QString> m_failure;
    bool m_endedBeforeEntry = false;
    bool m_left = false;
    bool m_screenAtStart = false;
    ExitHook* m_life = nullptr;

    View m_view = View::loading;
    QString m_endedKey;
    QStackedLayout* m_stack = nullptr;
    QPointer<QWidget> m_content;
    QPointer<LiveBody> m_body;
    QPointer<CallVideo> m_callVideo;
    QPointer<EndedView> m_ended;
    QPointer<ParticipantsChatDrawer> m_drawer; // at most one, null once it closes
};

} // namespace quorvane
