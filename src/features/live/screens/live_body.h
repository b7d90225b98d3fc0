#pragma once

#include "live/screen_capture.h"

#include <QCoroTask>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace quorvane {

class AppConfig;
class LiveBar;
class LiveSession;
class ScreenStage;
class StageGrid;
class VideoView;

namespace rtc {
class VideoRenderer;
}

// A video view that follows one renderer: frames land in it until another
// renderer (or none) takes its place.
class RendererView final : public QWidget {
    Q_OBJECT
public:
    explicit RendererView(QWidget* parent = nullptr);
    void follow(const std::shared_ptr<rtc::VideoRenderer>& renderer);
    // A renderer the engine keeps to itself (no shared hold).
    void followRaw(rtc::VideoRenderer* renderer);
    void setMirrored(bool on);
    VideoView* view() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void attach(rtc::VideoRenderer* renderer);
    VideoView* m_view = nullptr;
    std::weak_ptr<rtc::VideoRenderer> m_shared;
    rtc::VideoRenderer* m_raw = nullptr;
};

// "VIDEO PRINCIPAL" and the engine's state under it.
class CenterStatus final : public QWidget {
    Q_OBJECT
public:
    explicit CenterStatus(QWidget* parent = nullptr);
    void set(const QString& line);
    QString line() const { return m_line->text(); }

private:
    QLabel* m_line = nullptr;
};

// One person of the speaker tiles over the picture.
class SpeakerTile final : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QString name;
        bool lit = false;
        bool own = false;
        bool creator = false;
        bool muted = false;
        bool dot = false; // a dot instead of an avatar (the user is on stage)
        std::shared_ptr<rtc::VideoRenderer> video;
        int slot = -1;
    };
    explicit SpeakerTile(QWidget* parent = nullptr);
    void set(Look look);
    const Look& look() const { return m_look; }
    bool hasVideo() const { return bool(m_look.video); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Look m_look;
    RendererView* m_video = nullptr;
};

// The body of a live: the picture area with its overlays and, while the
// controls are shown, the live bar. Its page calls rebuild() on every
// notification of the session; every child is kept and updated in place.
class LiveBody final : public QWidget {
    Q_OBJECT
public:
    LiveBody(LiveSession& session, ScreenPick pick, AppConfig* config, QWidget* parent = nullptr);
    void rebuild();

    // What each layer shows now (tests read these).
    enum class Main { screen, grid, video, status };
    Main main() const { return m_main; }
    QWidget* picture() const { return m_picture; }
    LiveBar* bar() const { return m_bar; }
    StageGrid* grid() const { return m_grid; }
    ScreenStage* screenStage() const { return m_screen; }
    RendererView* programView() const { return m_program; }
    CenterStatus* centerStatus() const { return m_center; }
    QWidget* topOverlay() const { return m_top; }
    QPushButton* routeChip() const { return m_route; }
    QLabel* statusChip() const { return m_status; }
    QWidget* chatOverlay() const { return m_chat; }
    QPushButton* controlsButton() const { return m_controls; }
    QWidget* failoverBanner() const { return m_failover; }
    QLabel* debugBox() const { return m_debug; }
    QWidget* speakerTiles() const { return m_tiles; }
    QList<SpeakerTile*> tiles() const;
    // The chat bubbles' texts, "name: text", oldest first.
    QStringList chatLines() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTop();
    void rebuildTop(bool tilesAllowed);
    void rebuildTiles();
    void rebuildChat();
    void place();

    LiveSession& m_session;
    ScreenPick m_pick;
    QPointer<AppConfig> m_config;
    Main m_main = Main::status;
    QWidget* m_picture = nullptr;
    LiveBar* m_bar = nullptr;
    ScreenStage* m_screen = nullptr;
    StageGrid* m_grid = nullptr;
    RendererView* m_program = nullptr;
    CenterStatus* m_center = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_top = nullptr;
    QWidget* m_creatorChip = nullptr;
    QLabel* m_creatorName = nullptr;
    QLabel* m_dashboard = nullptr;
    QHash<QString, QWidget*> m_topButtons;
    QLabel* m_viewers = nullptr;
    QPushButton* m_route = nullptr;
    QWidget* m_tiles = nullptr;
    QHash<qint64, SpeakerTile*> m_tileOf;
    QList<qint64> m_tileOrder;
    QWidget* m_chat = nullptr;
    QVBoxLayout* m_chatColumn = nullptr;
    QPushButton* m_controls = nullptr;
    QWidget* m_failover = nullptr;
    QLabel* m_failoverLine = nullptr;
    QLabel* m_debug = nullptr;
    bool m_screenTopReserve = false;
    std::optional<bool> m_controlsLook; // whether the button shows "Ascunde"
};

// A call's picture: the stage grid (or the screen), the failover banner and
// the debug box.
class CallVideo final : public QWidget {
    Q_OBJECT
public:
    CallVideo(LiveSession& session, AppConfig* config, QWidget* parent = nullptr);
    void rebuild();
    StageGrid* grid() const { return m_grid; }
    ScreenStage* screen() const { return m_screen; }
    QWidget* failoverBanner() const { return m_failover; }
    QLabel* debugBox() const { return m_debug; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    LiveSession& m_session;
    QPointer<AppConfig> m_config;
    StageGrid* m_grid = nullptr;
    ScreenStage* m_screen = nullptr;
    QWidget* m_failover = nullptr;
    QLabel* m_failoverLine = nullptr;
    QLabel* m_debug = nullptr;
};

// The end of a live: its title, a detail, the summary when offered, and the
// way back.
class EndedView final : public QWidget {
    Q_OBJECT
public:
    EndedView(const QString& title, const QString& detail, bool offerSummary, const QString& liveId,
              QWidget* parent = nullptr);
    QString title() const { return m_title; }
    QString detail() const { return m_detail; }

private:
    QString m_title, m_detail;
};

// Asks before the live ends for everybody; true when it was ended.
QCoro::Task<bool> askEndLive(QWidget* context, LiveSession& session);
// The call's "more" sheet.
QCoro::Task<> callMore(QWidget* context, LiveSession& session, ScreenPick pick);

} // namespace quorvane
