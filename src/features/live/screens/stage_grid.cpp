/*
 * Turns a session into a set of tiles and mouse gestures on those tiles into layout changes. A
 * rebuild takes a snapshot of the session, derives people, layout and seats from it, deletes tiles
 * whose person has no seat any more and then places the rest; resizing and dragging repeat only
 * the placing. Tiles report taps and drags to the grid, which writes the new order or corner back
 * to the session. The presented widget is only lent to a tile, so it has to return to the grid
 * before that tile is deleted.
 */
#include "stage_grid.h"

#include "live/live_session.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/video_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace quorvane {

namespace {
constexpr double kDragSlop = 6; // pixels a press moves before it is a drag
constexpr int kLabelBottom = 6;

// Cuts at a grapheme boundary, so a letter with combining marks or an emoji made of several code
// units stays whole; taking one QChar could leave half a surrogate pair. An empty name gives "?".
QString firstCharacter(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("?");
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = f.toNextBoundary();
    return name.left(end > 0 ? end : 1).toUpper();
}
} // namespace

StageFacts stageFactsOf(const LiveSession& s) {
    StageFacts f;
    f.live = s.live();
    f.myUserId = s.myUserId();
    f.isSource = s.isSource();
    f.privateLive = s.privateLive();
    f.stage = s.stage();
    if (auto* e = s.engine()) {
        if (e->renderersReady() && e->programVideo()) f.programRenderer = e->programRenderer();
        // The closure may be called after the engine is gone, so it holds a QPointer. The range
        // check comes before the narrowing to int, where a larger slot would turn into another
        // number. A renderer without a stream is reported as null.
        QPointer<P2PEngine> engine(e);
        f.guestRenderer = [engine](qint64 slot) -> std::shared_ptr<rtc::VideoRenderer> {
            if (!engine || slot < 0 || slot > std::numeric_limits<int>::max()) return nullptr;
            auto r = engine->guestRenderer(int(slot));
            return r && r->stream() ? r : nullptr;
        };
    }
    // This one is a plain pointer: the facts must not be used after the session is destroyed.
    const LiveSession* session = &s;
    f.orderFor = [session](const QList<qint64>& ids) { return session->orderFor(ids); };
    f.screenUserId = s.screenUserId();
    f.presentDocId = s.presentDocId();
    f.screenView = s.screenView();
    return f;
}

StageGrid::StageGrid(LiveSession& session, QWidget* parent) : QWidget(parent), m_session(session) {
    setFocusPolicy(Qt::ClickFocus);
    rebuild();
}

StageGrid::StageGrid(LiveSession& session, QWidget* screen, QWidget* parent)
    : QWidget(parent), m_session(session), m_screenMode(true), m_screen(screen) {
    // The constructor alone decides the mode, so a null screen still gives a grid in screen mode.
    // A given view stays hidden until a tile takes it.
    setFocusPolicy(Qt::ClickFocus);
    if (screen) {
        screen->setParent(this);
        screen->hide();
    }
    rebuild();
}

// Only remembers the view and takes it in, hidden; the tile changes its content at the next
// rebuild().
void StageGrid::setScreen(QWidget* screen) {
    if (screen == m_screen) return;
    m_screen = screen;
    if (screen && screen->parentWidget() != this) {
        screen->setParent(this);
        screen->hide();
    }
}

bool StageGrid::canArrange() const {
    // Each user arranges their own screen view.
    return m_screenMode || m_session.privateLive() || m_session.isSource();
}

PipCorner StageGrid::corner() const {
    return m_screenMode ? m_session.screenView().corner : m_session.pipCorner();
}

void StageGrid::release(StageTile* tile) {
    // The presented view belongs to whoever gave it: it outlives its tile.
    if (!tile) return;
    // Deleting a tile deletes its child widgets, so the view is moved out first. If its parent is
    // no longer this tile, another one has taken it and it is left alone.
    if (auto* w = qobject_cast<QWidget*>(tile->person().screen.data());
        w && w->parentWidget() == tile) {
        w->hide();
        w->setParent(this);
    }
}

void StageGrid::rebuild() {
    const StageFacts facts = stageFactsOf(m_session);
    if (m_screenMode) {
        m_people = screenPeople(facts, m_screen);
        m_layout = screenLayout(facts, int(m_people.size()));
    } else {
        m_people = stagePeople(facts);
        m_layout = m_session.layoutFor(int(m_people.size()));
    }
    // Seats are limited by both people and cells: five people in a layout of four cells give four
    // seats. Without a layout there are no seats, and the loop below removes every tile.
    m_seats.clear();
    if (m_layout)
        for (int a = 0; a < m_people.size() && a < m_layout->cells.size(); ++a)
            m_seats.push_back(m_people[a].id);
    // Tiles are matched by person id and not by seat, so someone who changes places keeps their
    // tile and video view. Entries whose tile was already destroyed go too; releasing and deleting
    // null does nothing.
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        if (!m_seats.contains(it.key()) || !it.value()) {
            release(it.value().data());
            delete it.value().data();
            it = m_tiles.erase(it);
        } else {
            ++it;
        }
    }
    place();
}

void StageGrid::place() {
    if (!m_layout || m_seats.isEmpty()) return;
    const QSizeF area = size();
    const PipCorner corner = this->corner();
    const bool pip = StageLayouts::isPip(*m_layout);
    // Small pictures in the bottom right corner would cover the big tile's name, so the name is
    // lifted above the highest of them. In a grid 600 high with that picture starting at 440, the
    // lift is 160.
    double lift = 0;
    if (pip && corner == PipCorner::bottomRight)
        for (int a = 1; a < m_seats.size(); ++a)
            if (auto r = StageArrange::rect(*m_layout, a, area, corner))
                lift = std::max(lift, area.height() - r->top());
    const bool arrange = canArrange();
    for (int a = 0; a < m_seats.size(); ++a) {
        const qint64 id = m_seats[a];
        // The reference points into the hash, so a tile created here is stored at once under its
        // person's id.
        auto& tile = m_tiles[id];
        if (!tile) tile = new StageTile(*this, this);
        const bool small = pip && a > 0;
        tile->show(m_people[a], a, a == 0, small, a == 0 ? lift : 0, arrange);
        auto r = StageArrange::rect(*m_layout, a, area, corner);
        // A seat without a rectangle keeps its tile, hidden, for a later placing.
        if (!r) {
            tile->hide();
            continue;
        }
        // The offset applies to every small picture, so they travel together during a drag.
        if (small && m_drag) r->translate(*m_drag);
        tile->setGeometry(r->toAlignedRect());
        // StageTile::show() hides QWidget's method of that name, so visibility is set this way.
        // Raising in seat order puts the small pictures above the big one.
        tile->setVisible(true);
        tile->raise();
    }
}

StageTile* StageGrid::tile(int seat) const {
    if (seat < 0 || seat >= m_seats.size()) return nullptr;
    return m_tiles.value(m_seats[seat]).data();
}

// Seat 0 is already the big one, and the screen tile is not moved by a tap. The order covers
// everyone, including people without a seat: tapping seat 2 of A, B, C, D gives C, A, B, D.
void StageGrid::tap(int seat) {
    if (!m_layout || seat < 1 || seat >= m_seats.size() || !canArrange()) return;
    if (m_seats[seat] == StagePerson::kScreenId) return;
    QList<qint64> order;
    for (const auto& p : m_people)
        order.push_back(p.id);
    order.move(seat, 0);
    if (m_screenMode) {
        ScreenView view = m_session.screenView();
        view.layoutId = m_layout->id;
        view.order = order;
        m_session.setScreenView(view);
        return;
    }
    m_session.setLayout(m_layout->id, order);
}

// A zero offset already counts as dragging. The grid takes the focus so that Esc reaches
// keyPressEvent().
void StageGrid::dragStart() {
    m_drag = QPointF(0, 0);
    setFocus(Qt::OtherFocusReason);
}

void StageGrid::dragMove(QPointF delta) {
    if (!m_drag) return;
    *m_drag += delta;
    place();
}

void StageGrid::dragCancel() {
    if (!m_drag) return;
    m_drag.reset();
    place();
}

void StageGrid::dragEnd(int seat) {
    if (!m_drag) return;
    const QPointF drag = *m_drag;
    // Cleared before the session is told, so a rebuild that follows from the new corner places the
    // pictures without the offset.
    m_drag.reset();
    if (m_layout) {
        if (auto r = StageArrange::rect(*m_layout, seat, size(), corner())) {
            // The centre of the dropped picture picks the corner. In a grid of 800 by 600, a
            // centre at (700, 520) dragged by (-500, -100) lands on (200, 420): left of 400 and
            // below 300, so bottom left. A centre exactly on a middle line counts as right or
            // bottom.
            const QPointF c = r->translated(drag).center();
            const bool left = c.x() < width() / 2.0;
            const bool bottom = c.y() >= height() / 2.0;
            const PipCorner to = bottom ? (left ? PipCorner::bottomLeft : PipCorner::bottomRight)
                                        : (left ? PipCorner::topLeft : PipCorner::topRight);
            if (m_screenMode) {
                ScreenView view = m_session.screenView();
                view.corner = to;
                m_session.setScreenView(view);
            } else {
                m_session.setPipCorner(to);
            }
        }
    }
    place();
}

void StageGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void StageGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && m_drag) {
        dragCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

StageTile::StageTile(StageGrid& grid, QWidget* parent) : QWidget(parent), m_grid(grid) {
    auto* label = new ElidedLabel({}, this);
    label->setObjectName(QStringLiteral("stage-name"));
    label->setStyleSheet(QStringLiteral("color: white;"));
    m_label = label;
}

StageTile::~StageTile() {
    // The renderer can outlive the tile, so its callback is taken off here.
    if (auto r = m_renderer.lock()) r->onFrame = nullptr;
}

void StageTile::follow(const std::shared_ptr<rtc::VideoRenderer>& renderer) {
    auto old = m_renderer.lock();
    if (old == renderer) return;
    // Without this the former renderer, if it lives on, would keep painting its frames into the
    // same view.
    if (old) old->onFrame = nullptr;
    m_renderer = renderer;
    if (!renderer) return;
    if (!m_video) m_video = new VideoView(this);
    QPointer<QWidget> view = m_video;
    renderer->onFrame = [view](const QImage& frame) {
        if (view) static_cast<VideoView*>(view.data())->setFrame(frame);
    };
}

// Applies a seat's whole state, after a comparison with what is shown. Renderers are compared by
// pointer, so new frames do not count as a change; m_shown makes the first call go through
// whatever the values.
void StageTile::show(const StagePerson& person, int seat, bool big, bool small, double lift,
                     bool canArrange) {
    // Every statistics round rebuilds the grid: a tile that shows the same
    // stays untouched, without a repaint.
    const bool same = m_shown && m_person.id == person.id && m_person.name == person.name &&
                      m_person.renderer == person.renderer && m_person.mirror == person.mirror &&
                      m_person.muted == person.muted && m_person.screen == person.screen &&
                      m_seat == seat && m_big == big && m_small == small && m_lift == lift &&
                      m_canArrange == canArrange;
    if (same) return;
    // Read before m_person is overwritten, as the hand-over below needs the former view.
    const QPointer<QObject> oldScreen = m_person.screen;
    m_shown = true;
    m_person = person;
    m_seat = seat;
    m_big = big;
    m_small = small;
    m_lift = lift;
    m_canArrange = canArrange;
    const QString key = QStringLiteral("stage-cell-%1").arg(seat);
    setObjectName(key);
    setAccessibleName(QStringLiteral("Pe ecran: ") + person.name);
    follow(person.renderer);
    if (m_video) {
        static_cast<VideoView*>(m_video.data())->setMirrored(person.mirror);
        // Without a renderer the kept view is hidden, which uncovers the painted initial.
        m_video->setVisible(bool(person.renderer));
    }
    if (oldScreen && oldScreen != person.screen) {
        // Another view took the screen's place: the old one goes back to the grid.
        if (auto* w = qobject_cast<QWidget*>(oldScreen.data()); w && w->parent() == this) {
            w->hide();
            w->setParent(&m_grid);
        }
    }
    if (person.screen) {
        if (auto* w = qobject_cast<QWidget*>(person.screen.data()); w && w->parent() != this) {
            // Changing the parent hides a widget, so it must be shown again.
            w->setParent(this);
            w->show();
        }
    }
    static_cast<ElidedLabel*>(m_label)->setText(
        (mutedMark() ? QStringLiteral("🎙̸ ") : QString()) + person.name);
    m_label->setVisible(person.id != StagePerson::kScreenId);
    layoutChildren();
    update();
}

QWidget* StageTile::videoView() const {
    return m_video;
}

QString StageTile::initial() const {
    return firstCharacter(m_person.name);
}

bool StageTile::tapEnabled() const {
    return m_canArrange && m_seat >= 1 && m_person.id != StagePerson::kScreenId;
}

void StageTile::layoutChildren() {
    if (m_video) m_video->setGeometry(rect());
    if (auto* w = qobject_cast<QWidget*>(m_person.screen.data())) w->setGeometry(rect());
    const int h = m_label->sizeHint().height();
    const int w = std::max(0, width() - 16);
    // The name sits 8 pixels from the sides and above the lift: in a tile 300 high with a label of
    // 18 and no lift, y is 300 - 6 - 18 = 276. Raising it keeps it above a video view created
    // later.
    m_label->setGeometry(8, int(height() - kLabelBottom - m_lift - h), w, h);
    m_label->raise();
}

void StageTile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

void StageTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(m_person.screen ? 0x0b0f17 : 0x1f2937));
    if (!m_person.renderer && !m_person.screen) {
        const double d = std::min(width(), height()) * (m_big ? 0.32 : 0.45);
        const QRectF badge(width() / 2.0 - d / 2, height() / 2.0 - d / 2, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x475569));
        p.drawEllipse(badge);
        QFont f = font();
        f.setBold(true);
        // The floor of 8 keeps the pixel size valid in a tiny tile. A small tile of 200 by 100
        // gets a badge of 45 and a font of 20.
        f.setPixelSize(std::max(8, int(d * 0.45)));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, initial());
    }
    if (m_small) {
        p.setPen(QPen(QColor(255, 255, 255, 200), 2));
        p.setBrush(Qt::NoBrush);
        // The inset of 1 keeps the whole 2 pixel stroke inside the tile.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void StageTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // Global positions are used because the tile itself moves under the pointer during a drag,
    // which would shift local ones.
    m_press = event->globalPosition();
    m_last = *m_press;
    m_moving = false;
}

void StageTile::mouseMoveEvent(QMouseEvent* event) {
    if (!m_press) return;
    const QPointF at = event->globalPosition();
    // The distance is the sum of both axes: 4 across and 2 down is still a tap, 4 and 3 starts a
    // drag. The first move passes the full way from the press, so the picture does not lag behind
    // the pointer.
    if (!m_moving && m_small && m_canArrange && (at - *m_press).manhattanLength() > kDragSlop) {
        m_moving = true;
        m_grid.dragStart();
        m_grid.dragMove(at - *m_press);
        m_last = at;
        return;
    }
    // After Esc m_moving stays set while the grid no longer drags, so the rest of the gesture
    // neither moves anything nor ends as a tap.
    if (m_moving && m_grid.dragging()) {
        m_grid.dragMove(at - m_last);
        m_last = at;
    }
}

void StageTile::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_press || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const bool moving = m_moving;
    const int seat = m_seat;
    // The gesture is closed before the grid is called, since its answer may rebuild the tiles and
    // give this one another seat.
    m_press.reset();
    m_moving = false;
    if (moving) {
        if (m_grid.dragging()) m_grid.dragEnd(seat); // Esc may have cancelled it
    } else if (tapEnabled()) {
        m_grid.tap(seat);
    }
}

} // namespace quorvane
