#pragma once

#include "features/live/stage_arrange.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace quorvane {

class LiveSession;
class StageTile;

// What the stage's people lists read of a session, at this moment.
StageFacts stageFactsOf(const LiveSession& session);

// The stage of a live or a call: one tile per seat of the layout, a click on
// a small tile makes that person big, and the small pictures of a
// picture-in-picture layout can be dragged to another corner. It does not
// listen to the session: its parent calls rebuild() on every notification,
// and tiles (with their video views) are kept by person id across rebuilds.
// Given the view of what is presented, it shows this user's screen view
// instead: that view as one tile with the people chosen beside it, arranged
// on this device only.
class StageGrid final : public QWidget {
    Q_OBJECT
public:
    explicit StageGrid(LiveSession& session, QWidget* parent = nullptr);
    StageGrid(LiveSession& session, QWidget* screen, QWidget* parent);

    bool screenMode() const { return m_screenMode; }
    // The view of what is presented; the grid places it in the screen tile.
    void setScreen(QWidget* screen);

    void rebuild();
    // The tile of a seat, or null.
    StageTile* tile(int seat) const;
    int tileCount() const { return int(m_seats.size()); }

    // Gestures of the tiles.
    void tap(int seat);
    void dragStart();
    void dragMove(QPointF delta);
    void dragEnd(int seat);
    void dragCancel();
    bool dragging() const { return m_drag.has_value(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place();
    bool canArrange() const;
    PipCorner corner() const;
    void release(StageTile* tile);

    LiveSession& m_session;
    bool m_screenMode = false;
    QPointer<QWidget> m_screen;
    QHash<qint64, QPointer<StageTile>> m_tiles;
    QList<StagePerson> m_people; // in seat order
    std::optional<StageLayout> m_layout;
    QList<qint64> m_seats; // the ids of the tiles shown, by seat
    std::optional<QPointF> m_drag;
};

// One tile: a person's picture or initial with their name, or the screen.
class StageTile final : public QWidget {
    Q_OBJECT
public:
    StageTile(StageGrid& grid, QWidget* parent);
    ~StageTile() override;

    void show(const StagePerson& person, int seat, bool big, bool small, double lift,
              bool canArrange);
    const StagePerson& person() const { return m_person; }
    int seat() const { return m_seat; }
    bool small() const { return m_small; }
    double lift() const { return m_lift; }
    // The view of the picture, made with the first renderer and kept.
    QWidget* videoView() const;
    QString initial() const;
    bool mutedMark() const { return m_person.muted && m_person.id != StagePerson::kScreenId; }
    bool tapEnabled() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void follow(const std::shared_ptr<rtc::VideoRenderer>& renderer);
    void layoutChildren();

    StageGrid& m_grid;
    StagePerson m_person;
    int m_seat = 0;
    bool m_big = false, m_small = false, m_canArrange = false;
    double m_lift = 0;
    std::weak_ptr<rtc::VideoRenderer> m_renderer;
    QPointer<QWidget> m_video;
    QWidget* m_label = nullptr;
    std::optional<QPointF> m_press;
    QPointF m_last;
    bool m_moving = false;
    bool m_shown = false;
};

} // namespace quorvane
