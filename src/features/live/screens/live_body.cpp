/*
 * Lays out the live page: a picture area with stacked layers and the LiveBar below it.
 * LiveBody::rebuild reads the session, picks one main layer out of shared screen, grid, video and
 * status text, refreshes the overlays and finishes with place(), which positions them by hand
 * because they overlap. RendererView carries frames from a renderer to a video widget, and
 * SpeakerTile uses it for guests with a picture. CallVideo is a smaller arrangement of the same
 * grid, screen, failover card and debug box. EndedView and the two coroutines at the end cover
 * closing a live and the extra actions of a call.
 */
#include "live_body.h"

#include "core/app_config.h"
#include "core/route_path.h"
#include "layout_picker.h"
#include "live/live_session.h"
#include "live/live_view_facts.h"
#include "live_bar.h"
#include "live_panels.h"
#include "screen_stage.h"
#include "stage_grid.h"
#include "ui/kit/ask_dialog.h"
#include "ui/kit/big_button.h"
#include "ui/kit/cached_look.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/formatters.h"
#include "ui/kit/icons.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/sheet.h"
#include "ui/kit/theme.h"
#include "ui/kit/video_view.h"
#include "ui/router/router.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace quorvane {

namespace {

constexpr QRgb kSourceGround = 0xFF0B0F1A;
constexpr QRgb kSpeakerGround = 0xFF0E1320;
constexpr QRgb kViewerGround = 0xFF111111;

QString css(QRgb c) {
    // HexArgb writes the alpha first, the order Qt style sheets read: 0xCC111827 becomes
    // #cc111827, about 80 percent opaque.
    return QColor::fromRgba(c).name(QColor::HexArgb);
}

// The key becomes the object name, under which buildTop files the button so that rebuildTop can
// find it.
QToolButton* iconButton(const QIcon& icon, const QString& tooltip, const QString& key,
                        QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    b->setIcon(icon);
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A card that opens the failover page when tapped.
class FailoverCard final : public QWidget {
public:
    // The tap comes in as a function because the class has no Q_OBJECT and so no signals of its
    // own.
    FailoverCard(std::function<void()> tap, QWidget* parent)
        : QWidget(parent), m_tap(std::move(tap)) {
        setObjectName(QStringLiteral("failover-banner"));
        // A plain QWidget subclass does not paint a style sheet background without this attribute.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("background: #F8FAFC; border-radius: 10px;"));
        setCursor(Qt::PointingHandCursor);
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(12, 8, 12, 8);
        auto* title = new QLabel(QStringLiteral("Parent activ indisponibil."), this);
        title->setStyleSheet(QStringLiteral("font-weight: 700; color: #111827;"));
        line = new QLabel(this);
        line->setWordWrap(true);
        line->setStyleSheet(QStringLiteral("color: #374151;"));
        col->addWidget(title);
        col->addWidget(line);
    }
    // Public so that the owner can keep the label and retext it through setFailover.
    QLabel* line = nullptr;

protected:
    // The tap counts on release inside the card, so pressing and then sliding off cancels it.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_tap)
            m_tap();
    }

private:
    std::function<void()> m_tap;
};

QLabel* makeDebugBox(QWidget* parent) {
    auto* box = new QLabel(parent);
    box->setObjectName(QStringLiteral("live-debug"));
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    box->setStyleSheet(QStringLiteral("background: rgba(0,0,0,190); color: #E5E7EB; padding: 6px;"
                                      " border-radius: 6px; font-size: 11px;"));
    // Keeps characters such as angle brackets in the lines from being read as markup.
    box->setTextFormat(Qt::PlainText);
    // Clicks fall through to whatever lies beneath the box.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

// Three things are needed for the box: a config, its overlay option and an engine. The early
// return also guards the engine, which is dereferenced below.
void setDebug(QLabel* box, const LiveSession& s, const AppConfig* config) {
    const bool on = config && config->debugOverlay() && s.engine();
    box->setVisible(on);
    if (!on) return;
    const QString text = liveview::debugLines(*s.engine(), s).join(QLatin1Char('\n'));
    // Resizing is tied to a real change of text. The size set here matters later, as place() uses
    // the width to align the box to the right.
    if (box->text() != text) {
        box->setText(text);
        box->adjustSize();
    }
}

// The engine is dereferenced while the banner is on, so failoverShown has to imply that there is
// one.
void setFailover(QWidget* banner, QLabel* line, const LiveSession& s) {
    const bool on = liveview::failoverShown(s);
    banner->setVisible(on);
    if (on) line->setText(liveview::failoverLine(*s.engine()));
}

// Keeps a widget's visibility without a relayout when it does not change.
void showIf(QWidget* w, bool on) {
    // isVisibleTo asks whether the widget would show if its parent did. isVisible would be false
    // for everything until the window opens, and the comparison would then be of no use.
    if (w->isVisibleTo(w->parentWidget()) != on) w->setVisible(on);
}

} // namespace

// ---- renderer view ----

RendererView::RendererView(QWidget* parent) : QWidget(parent) {
    m_view = new VideoView(this);
}

// Sets the renderer's single frame callback, replacing the one it had. The callback holds a
// QPointer, so a renderer that outlives this widget drops its frames instead of writing to a
// deleted view.
void RendererView::attach(rtc::VideoRenderer* renderer) {
    if (!renderer) return;
    QPointer<VideoView> view = m_view;
    renderer->onFrame = [view](const QImage& frame) {
        if (view) view->setFrame(frame);
    };
}

// Switches to another shared renderer, or to none with null. Just a weak reference is kept, so
// showing a stream does not prolong its life. The old renderer loses its callback before the new
// one gets it; otherwise two streams would draw into one view in turn.
void RendererView::follow(const std::shared_ptr<rtc::VideoRenderer>& renderer) {
    // If the old renderer is already gone this is null, and following null then ends at the next
    // line.
    auto old = m_shared.lock();
    if (old == renderer) return;
    if (old) old->onFrame = nullptr;
    m_shared = renderer;
    attach(renderer.get());
}

void RendererView::followRaw(rtc::VideoRenderer* renderer) {
    // The engine owns it and may have dropped the old one: only the new one is touched.
    if (m_raw == renderer) return;
    m_raw = renderer;
    attach(renderer);
}

void RendererView::setMirrored(bool on) {
    m_view->setMirrored(on);
}

void RendererView::resizeEvent(QResizeEvent*) {
    // The view has no layout, so its size is carried over here.
    m_view->setGeometry(rect());
}

// ---- centre status ----

CenterStatus::CenterStatus(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("live-center"));
    auto* col = new QVBoxLayout(this);
    col->addStretch();
    auto* heading = new QLabel(QStringLiteral("VIDEO PRINCIPAL"), this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(
        QStringLiteral("color: #9CA3AF; font-weight: 800; letter-spacing: 2px;"));
    m_line = new QLabel(this);
    m_line->setAlignment(Qt::AlignCenter);
    m_line->setWordWrap(true);
    m_line->setStyleSheet(QStringLiteral("color: #E5E7EB;"));
    col->addWidget(heading);
    col->addWidget(m_line);
    col->addStretch();
}

// An empty line hides the label, leaving the heading alone in the centre.
void CenterStatus::set(const QString& line) {
    if (m_line->text() != line) m_line->setText(line);
    m_line->setVisible(!line.isEmpty());
}

// ---- speaker tile ----

SpeakerTile::SpeakerTile(QWidget* parent) : QWidget(parent) {}

// Takes a new look in place. The old look is needed twice, for hadVideo and for the comparison, so
// both come before the move. With a renderer the tile is 84 by 112, without one 54 by 68.
void SpeakerTile::set(Look look) {
    const bool hadVideo = bool(m_look.video);
    // Lists the fields that tell one look from another. A new field that is painted has to be
    // added here, or the cached picture is not told of its change.
    const auto same = [](const Look& a, const Look& b) {
        return a.name == b.name && a.lit == b.lit && a.own == b.own && a.creator == b.creator &&
               a.muted == b.muted && a.dot == b.dot && a.video == b.video && a.slot == b.slot;
    };
    // The tile paints itself and sits in the top row, which LiveBody draws from a cached picture,
    // so a changed look has to be announced.
    if (!same(m_look, look)) CachedLook::changed(this);
    m_look = std::move(look);
    if (m_look.video) {
        // The view is made on the first video and kept hidden afterwards, so a camera going on and
        // off does not build it again.
        if (!m_video) m_video = new RendererView(this);
        m_video->follow(m_look.video);
        // One's own picture is mirrored, as people expect from a camera preview.
        m_video->setMirrored(m_look.own);
        m_video->show();
        setObjectName(QStringLiteral("guest-video-%1").arg(m_look.slot));
        setFixedSize(84, 112);
    } else {
        if (m_video) {
            // Detaches the renderer before hiding, so it stops delivering frames to a view nobody
            // sees.
            m_video->follow(nullptr);
            m_video->hide();
        }
        setObjectName(QStringLiteral("speaker-tile"));
        setFixedSize(54, 68);
    }
    setAccessibleName(m_look.name);
    if (hadVideo != bool(m_look.video)) updateGeometry();
    update();
}

void SpeakerTile::resizeEvent(QResizeEvent*) {
    if (m_video) m_video->setGeometry(rect());
}

void SpeakerTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset keeps most of the 2.5 px outline of one's own tile within the widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(box, 10, 10);
    p.fillPath(path, QColor(0, 0, 0, m_look.lit ? 150 : 90));
    if (m_look.own) {
        p.setPen(QPen(Palette::of(Palette::green), 2.5));
        p.drawPath(path);
    }
    QFont f = font();
    f.setPixelSize(10);
    p.setFont(f);
    if (m_look.video) {
        // Over the picture: the microphone dot and the name at the bottom.
        p.setPen(Qt::NoPen);
        p.setBrush(m_look.muted ? QColor(0x9CA3AF) : Palette::of(Palette::green));
        p.drawEllipse(QPointF(10, height() - 10), 4, 4);
        p.setPen(Qt::white);
        p.drawText(QRectF(18, height() - 18, width() - 20, 16), Qt::AlignVCenter,
                   p.fontMetrics().elidedText(m_look.name, Qt::ElideRight, width() - 22));
        return;
    }
    // Picks the circle's meaning. With dot set it is a small status light, green when lit.
    // Otherwise it stands in for a portrait: indigo for the creator, and for others a darker grey
    // when muted.
    QColor marker;
    if (m_look.dot)
        marker = m_look.lit ? Palette::of(Palette::green) : QColor(0x9CA3AF);
    else if (m_look.creator)
        marker = Palette::of(Palette::indigo);
    else
        marker = m_look.muted ? QColor(0x4B5563) : QColor(0x9CA3AF);
    p.setPen(Qt::NoPen);
    p.setBrush(marker);
    // The large circle reaches from 8 to 36 px, which clears the name box starting at 42.
    const qreal r = m_look.dot ? 5 : 14;
    p.drawEllipse(QPointF(width() / 2.0, 22), r, r);
    QColor ink(Qt::white);
    if (!m_look.lit) ink.setAlphaF(0.55);
    p.setPen(ink);
    p.drawText(QRectF(2, 42, width() - 4, 20), Qt::AlignCenter,
               p.fontMetrics().elidedText(m_look.name, Qt::ElideRight, width() - 4));
}

// ---- the body ----

LiveBody::LiveBody(LiveSession& session, ScreenPick pick, AppConfig* config, QWidget* parent)
    : QWidget(parent), m_session(session), m_pick(std::move(pick)), m_config(config) {
    setObjectName(QStringLiteral("live-body"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_picture = new QWidget(this);
    m_picture->setObjectName(QStringLiteral("live-picture"));
    m_picture->setAttribute(Qt::WA_StyledBackground);
    // The stretch gives the picture all height the bar does not need.
    col->addWidget(m_picture, 1);
    m_bar = new LiveBar(session, m_pick, this);
    m_bar->setAttribute(Qt::WA_StyledBackground);
    m_bar->setStyleSheet(QStringLiteral("#live-bar { background: #111827; }"));
    col->addWidget(m_bar);

    // The layers are made from the bottom up, so they stack in that order.
    m_screen = new ScreenStage(session, 0, {}, m_picture);
    m_grid = new StageGrid(session, m_picture);
    m_program = new RendererView(m_picture);
    m_program->setObjectName(QStringLiteral("live-video"));
    m_center = new CenterStatus(m_picture);

    m_status = new QLabel(m_picture);
    m_status->setObjectName(QStringLiteral("live-status-chip"));
    m_status->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_status->setStyleSheet(QStringLiteral("background: rgba(0,0,0,150); color: white;"
                                           " border-radius: 8px; padding: 3px 8px;"));
    // Called at this point for the stacking: the top row must be made after the video layers to
    // lie over them.
    buildTop();

    m_chat = new QWidget(m_picture);
    m_chat->setObjectName(QStringLiteral("live-chat"));
    m_chatColumn = new QVBoxLayout(m_chat);
    m_chatColumn->setContentsMargins(0, 0, 0, 0);
    m_chatColumn->setSpacing(6);

    // A child of the picture and not of the top row, so it stays when the row and the bar are
    // hidden and can bring them back.
    m_controls = new QPushButton(m_picture);
    m_controls->setObjectName(QStringLiteral("live-bar-toggle"));
    m_controls->setCursor(Qt::PointingHandCursor);
    connect(m_controls, &QPushButton::clicked, this, [this] { m_session.toggleBar(); });

    // The actions hold a raw pointer to the session, which therefore has to outlive this widget.
    LiveSession* s = &m_session;
    auto* banner =
        new FailoverCard([this, s] { openLivePanel(this, *s, LivePanel::failover); }, m_picture);
    m_failover = banner;
    m_failoverLine = banner->line;
    m_debug = makeDebugBox(m_picture);
    // The config may be null, in which case the debug box stays hidden.
    if (m_config) connect(m_config, &AppConfig::changed, this, &LiveBody::rebuild);
    // The overlays sit where their content's size puts them, once it is known.
    for (QWidget* w : {m_top, m_tiles, m_chat})
        w->installEventFilter(this);
    // Over the video they are drawn again with every frame: from a picture.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_top, m_status, m_chat, m_controls, m_failover, m_debug})
        new CachedLook(w);
    // Comes last because it touches each of the widgets made above.
    rebuild();
}

bool LiveBody::eventFilter(QObject* watched, QEvent* event) {
    // These overlays belong to no layout of the picture, so nobody else moves them when their
    // content grows. The event is passed on afterwards, since their own layouts need it.
    if (event->type() == QEvent::LayoutRequest) place();
    return QWidget::eventFilter(watched, event);
}

// Creates the row with the parts for creator and audience alike; rebuildTop then shows those that
// fit the role. Building once keeps the buttons and their connections through a change of role.
void LiveBody::buildTop() {
    LiveSession* s = &m_session;
    m_top = new QWidget(m_picture);
    m_top->setObjectName(QStringLiteral("live-top"));
    auto* col = new QVBoxLayout(m_top);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    col->addLayout(row);

    m_dashboard = new QLabel(QStringLiteral("Creator Dashboard"), m_top);
    m_dashboard->setStyleSheet(QStringLiteral("color: white; font-weight: 800;"));
    row->addWidget(m_dashboard);
    m_creatorChip = new QWidget(m_top);
    m_creatorChip->setObjectName(QStringLiteral("live-creator"));
    m_creatorChip->setAttribute(Qt::WA_StyledBackground);
    // The name selector limits the background to the chip; without it the labels inside would take
    // it too.
    m_creatorChip->setStyleSheet(
        QStringLiteral("#live-creator { background: rgba(0,0,0,150); border-radius: 14px; }"));
    auto* chip = new QHBoxLayout(m_creatorChip);
    chip->setContentsMargins(4, 3, 10, 3);
    auto* avatar = new QLabel(m_creatorChip);
    avatar->setFixedSize(22, 22);
    // A radius of half the 22 px side makes a circle.
    avatar->setStyleSheet(QStringLiteral("background: #E5E7EB; border-radius: 11px;"));
    m_creatorName = new QLabel(m_creatorChip);
    m_creatorName->setStyleSheet(QStringLiteral("color: white; font-weight: 600;"));
    chip->addWidget(avatar);
    chip->addWidget(m_creatorName);
    row->addWidget(m_creatorChip);
    row->addStretch(1);

    // Adds the button to the row and files it under its object name. A name that rebuildTop looks
    // up must stay the same in both places.
    const auto add = [&](QToolButton* b) {
        row->addWidget(b);
        m_topButtons.insert(b->objectName(), b);
    };
    auto* endTop = iconButton(Icons::power(Qt::white), QStringLiteral("Închide live-ul"),
                              QStringLiteral("end-live-top"), m_top);
    // The returned task is dropped; a QCoro task starts at once and goes on without its handle.
    connect(endTop, &QToolButton::clicked, this, [this, s] { askEndLive(this, *s); });
    add(endTop);
    auto* layoutBtn = iconButton(Icons::layout(Qt::white), QStringLiteral("Ecran: cine se vede"),
                                 QStringLiteral("stage-layout"), m_top);
    // Decides at the tap, not when built: with a shared screen or a document the panel for that
    // layout opens, otherwise the picker for the people on stage.
    connect(layoutBtn, &QToolButton::clicked, this, [this, s] {
        if (s->screenUserId() || s->presentDocId())
            openLivePanel(this, *s, LivePanel::screenLayout);
        else
            showLayoutPicker(this, *s);
    });
    add(layoutBtn);
    auto* live = new QLabel(QStringLiteral("LIVE"), m_top);
    live->setStyleSheet(QStringLiteral("background: #EF4444; color: white; font-weight: 800;"
                                       " border-radius: 4px; padding: 1px 6px;"));
    row->addWidget(live);
    m_viewers = new QLabel(m_top);
    m_viewers->setObjectName(QStringLiteral("live-viewers"));
    m_viewers->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(m_viewers);
    auto* drawer = iconButton(Icons::people(Qt::white), QStringLiteral("Participanti + chat"),
                              QStringLiteral("live-drawer"), m_top);
    connect(drawer, &QToolButton::clicked, this,
            [this, s] { openLivePanel(this, *s, LivePanel::drawer); });
    add(drawer);
    auto* stats = iconButton(Icons::stats(Qt::white), QStringLiteral("Statistici P2P"),
                             QStringLiteral("live-stats"), m_top);
    connect(stats, &QToolButton::clicked, this,
            [this, s] { openLivePanel(this, *s, LivePanel::stats); });
    add(stats);
    row->addSpacing(112); // where the controls button lies

    m_route = new QPushButton(m_top);
    m_route->setObjectName(QStringLiteral("live-route"));
    m_route->setCursor(Qt::PointingHandCursor);
    connect(m_route, &QPushButton::clicked, this,
            [this, s] { openLivePanel(this, *s, LivePanel::stats); });
    col->addWidget(m_route, 0, Qt::AlignRight);

    // A child of the top row, so the tiles disappear with it and count towards its height.
    m_tiles = new QWidget(m_top);
    m_tiles->setObjectName(QStringLiteral("live-speakers"));
    // Rows against the right edge, like the chip above them.
    auto* tiles = new FlowLayout(m_tiles);
    tiles->setRightAligned(true);
    col->addWidget(m_tiles, 0, Qt::AlignRight);
}

// Refreshes the row for the current role. tilesAllowed is false while a screen takes the picture
// area; the grid rules the tiles out as well.
void LiveBody::rebuildTop(bool tilesAllowed) {
    const bool source = m_session.isSource();
    showIf(m_dashboard, source);
    showIf(m_creatorChip, !source);
    const QString name = m_session.creatorName();
    // Until the session knows a name, a fixed text fills the chip.
    m_creatorName->setText(name.isEmpty() ? QStringLiteral("CreatorName") : name);
    showIf(m_topButtons.value(QStringLiteral("end-live-top")), source);
    showIf(m_topButtons.value(QStringLiteral("stage-layout")),
           liveview::layoutButtonShown(m_session));
    m_viewers->setText(fmtCount(m_session.viewers()));

    const P2PEngine* engine = m_session.engine();
    showIf(m_route, engine != nullptr);
    if (engine) {
        const auto chip = liveview::routeChip(engine->metrics());
        // Red and green are tested by name; any other tone falls to the translucent dark ground.
        const QRgb ground = chip.tone == liveview::RouteChip::Tone::red     ? Palette::red
                            : chip.tone == liveview::RouteChip::Tone::green ? 0xFF16A34A
                                                                            : 0xCC111827;
        if (m_route->text() != chip.text) m_route->setText(chip.text);
        const QString style = QStringLiteral("QPushButton { background: %1; color: white; "
                                             "border: none; border-radius: 8px; padding: 3px 8px;"
                                             " font-weight: 700; font-size: 11px; }")
                                  .arg(css(ground));
        // Setting a style sheet makes Qt polish the widget again, so an equal one is skipped on
        // the frequent rebuilds.
        if (m_route->styleSheet() != style) m_route->setStyleSheet(style);
    }
    const bool tiles = !liveview::useGrid(m_session) && tilesAllowed;
    showIf(m_tiles, tiles);
    // Hidden tiles are left as they are and brought up to date when they show again.
    if (tiles) rebuildTiles();
}

// Builds the wanted looks first, then compares the order of ids with the last one. Tiles are
// added, removed or moved when it differs; otherwise they just take new looks. A tile belongs to a
// user id, so a speaker keeps the same tile and video view when others come or go.
void LiveBody::rebuildTiles() {
    const qint64 me = m_session.myUserId();
    const bool onStage = m_session.onStage();
    const P2PEngine* engine = m_session.engine();
    struct Entry {
        qint64 id;
        SpeakerTile::Look look;
    };
    QList<Entry> entries;
    // The creator's tile goes first, under an id no user has.
    constexpr qint64 kCreatorTile = std::numeric_limits<qint64>::min();
    SpeakerTile::Look creator;
    creator.name = QStringLiteral("Creator");
    creator.lit = m_session.sourceOnline();
    creator.creator = true;
    // For someone on stage the tiles show status dots, for the rest of the audience the larger
    // circles.
    creator.dot = onStage;
    entries.push_back({kCreatorTile, creator});
    bool anyVideo = false;
    for (const StageSpeaker& sp : m_session.stage()) {
        SpeakerTile::Look look;
        look.own = sp.userId == me;
        look.name = look.own ? QStringLiteral("You") : sp.name;
        look.muted = sp.muted;
        // A speaker counts as lit when connected and not muted; losing either one dims the tile.
        look.lit = sp.connected && !sp.muted;
        look.dot = onStage;
        look.slot = int(sp.slot);
        if (sp.video && engine) {
            auto renderer = engine->guestRenderer(int(sp.slot));
            // A speaker with the camera flag but no stream yet keeps the small tile, so no empty
            // video frame appears.
            if (renderer && renderer->stream()) look.video = renderer;
        }
        anyVideo = anyVideo || bool(look.video);
        entries.push_back({sp.userId, look});
    }
    QList<qint64> order;
    for (const auto& e : entries)
        order << e.id;
    auto* layout = static_cast<FlowLayout*>(m_tiles->layout());
    // With speakers 7 and 9 the order is the creator's id, 7, 9. When 7 leaves, the lists differ:
    // the tile of 7 is deleted, and those of the creator and 9 are laid out again as they are.
    if (order != m_tileOrder) {
        // Deletes the layout items; the tiles themselves live on in m_tileOf.
        while (layout->count() > 0)
            delete layout->takeAt(0);
        for (auto it = m_tileOf.begin(); it != m_tileOf.end();) {
            if (!order.contains(it.key())) {
                delete it.value();
                // erase returns the next position, so the iterator moves on here and must not be
                // advanced as well.
                it = m_tileOf.erase(it);
            } else {
                ++it;
            }
        }
        for (qint64 id : order) {
            // A reference into the hash, so a tile made on the next line is stored under its id at
            // once.
            SpeakerTile*& tile = m_tileOf[id];
            if (!tile) tile = new SpeakerTile(m_tiles);
            layout->addWidget(tile);
        }
        m_tileOrder = order;
    }
    layout->setSpacing(anyVideo ? 8 : 10);
    // Runs after the order is settled, when each id has its tile. The looks are moved out, so the
    // entries are spent after this loop.
    for (auto& e : entries)
        m_tileOf.value(e.id)->set(std::move(e.look));
    // At 140 px two small tiles fit in a line, as 54 + 10 + 54 is 118, while a third would need
    // 182. The other branch lifts both the minimum and the maximum, because setFixedWidth sets the
    // two.
    if (onStage && !anyVideo)
        m_tiles->setFixedWidth(140);
    else
        m_tiles->setMaximumWidth(QWIDGETSIZE_MAX), m_tiles->setMinimumWidth(0);
}

// Gives the tiles in the order shown, creator first; the hash alone has no order.
QList<SpeakerTile*> LiveBody::tiles() const {
    QList<SpeakerTile*> out;
    for (qint64 id : m_tileOrder)
        out << m_tileOf.value(id);
    return out;
}

// Matches the number of bubbles to the messages that chatShown selects, then writes the texts by
// position. A bubble is therefore not tied to a message: when the oldest drops out, each text
// moves up by one bubble.
void LiveBody::rebuildChat() {
    const QList<ChatMsg> shown = liveview::chatShown(m_session.chat());
    // Bubbles are kept and retexted; only their number changes.
    while (m_chatColumn->count() < shown.size()) {
        auto* bubble = new QWidget(m_chat);
        bubble->setObjectName(QStringLiteral("live-chat-bubble"));
        bubble->setAttribute(Qt::WA_StyledBackground);
        bubble->setStyleSheet(QStringLiteral(
            "#live-chat-bubble { background: rgba(0,0,0,150); border-radius: 10px; }"));
        bubble->setMaximumWidth(240);
        auto* col = new QVBoxLayout(bubble);
        col->setContentsMargins(10, 6, 10, 6);
        col->setSpacing(1);
        auto* name = new QLabel(bubble);
        // Names and messages come from other people and are shown as typed, not read as markup.
        name->setTextFormat(Qt::PlainText);
        name->setStyleSheet(QStringLiteral("color: white; font-weight: 700;"));
        auto* text = new QLabel(bubble);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setStyleSheet(QStringLiteral("color: white;"));
        col->addWidget(name);
        col->addWidget(text);
        m_chatColumn->addWidget(bubble, 0, Qt::AlignLeft);
    }
    while (m_chatColumn->count() > shown.size())
        delete m_chatColumn->takeAt(m_chatColumn->count() - 1)->widget();
    for (int i = 0; i < shown.size(); ++i) {
        QWidget* bubble = m_chatColumn->itemAt(i)->widget();
        // The children come in the order they were made, the name first and the text second.
        // Creating them the other way round would swap the two, here and in chatLines().
        const auto labels = bubble->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        if (labels.size() < 2) continue;
        // Unchanged labels are left alone, which spares a new layout of the chat.
        if (labels[0]->text() != shown[i].name) labels[0]->setText(shown[i].name);
        if (labels[1]->text() != shown[i].text) labels[1]->setText(shown[i].text);
    }
    m_chat->adjustSize();
}

// Reads back what the labels show, not the session's chat, as lines of name, colon and text.
QStringList LiveBody::chatLines() const {
    QStringList out;
    for (int i = 0; i < m_chatColumn->count(); ++i) {
        const auto labels =
            m_chatColumn->itemAt(i)->widget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        if (labels.size() >= 2) out << labels[0]->text() + QStringLiteral(": ") + labels[1]->text();
    }
    return out;
}

// Brings the whole page in line with the session. The main layer is chosen first, since the top
// row and place() depend on it; the overlays follow, and the positions come last, when the texts
// and so the sizes are final.
void LiveBody::rebuild() {
    const LiveSession& s = m_session;
    const P2PEngine* engine = s.engine();
    const bool screenArea = liveview::screenArea(s);
    const bool bar = liveview::barShown(s);

    // The source is tested before the stage, so a creator keeps the creator's ground.
    const QRgb ground = s.isSource() ? kSourceGround : s.onStage() ? kSpeakerGround : kViewerGround;
    const QString style = QStringLiteral("#live-picture { background: %1; }").arg(css(ground));
    if (m_picture->styleSheet() != style) m_picture->setStyleSheet(style);

    // The first match wins: a shared screen beats the grid, and the grid beats the single video.
    // The status text remains when there is no engine, its renderers are not ready or it has no
    // video.
    if (screenArea)
        m_main = Main::screen;
    else if (liveview::useGrid(s))
        m_main = Main::grid;
    else if (engine && engine->renderersReady() && engine->hasVideo())
        m_main = Main::video;
    else
        m_main = Main::status;
    showIf(m_screen, m_main == Main::screen);
    showIf(m_grid, m_main == Main::grid);
    showIf(m_program, m_main == Main::video);
    showIf(m_center, m_main == Main::status);
    // Rebuilt also when hidden, so a tile left behind goes with its timer.
    m_screen->setTopInset(bar ? 76 : 0);
    m_screen->rebuild();
    // Unlike the screen stage, the grid is refreshed just while it is the main layer.
    if (m_main == Main::grid) m_grid->rebuild();
    if (engine) {
        // The renderer is followed even while another layer covers the video, so the view is
        // already connected when it comes up.
        m_program->follow(engine->programRenderer());
        m_program->setMirrored(s.isSource());
    }
    if (m_main == Main::status) m_center->set(liveview::centerLine(s));
    // The screen leaves room for the top row unless the user only watches it.
    m_screenTopReserve = bar && !ScreenStage::watching(s);

    // The chip is for viewers who have a picture although the connection is not live. Without a
    // picture the centre text tells the state instead.
    const bool chip = bar && engine && engine->hasVideo() && !s.isSource() &&
                      engine->status() != NodeStatus::live;
    showIf(m_status, chip);
    if (chip) {
        const QString text = liveview::statusChipText(engine->status());
        if (m_status->text() != text) m_status->setText(text);
    }
    showIf(m_top, bar);
    if (bar) rebuildTop(!screenArea);
    showIf(m_chat, bar);
    if (bar) rebuildChat();
    showIf(m_bar, bar);
    // A hidden bar is not rebuilt; it catches up on the first rebuild after it returns.
    if (bar) m_bar->rebuild();

    // A new style re-polishes the button: only when the controls turn.
    const bool open = s.showControls();
    // The stored look is empty at first, so the first rebuild sets the text, icon and style
    // whichever way the controls stand.
    if (!m_controlsLook || *m_controlsLook != open) {
        m_controlsLook = open;
        m_controls->setText(open ? QStringLiteral("Ascunde") : QStringLiteral("Butoane"));
        m_controls->setIcon(open ? Icons::close(QColor(0x111827)) : Icons::bars(Qt::white));
        m_controls->setToolTip(open ? QStringLiteral("Ascunde butoanele")
                                    : QStringLiteral("Butoanele live-ului"));
        m_controls->setStyleSheet(
            open ? QStringLiteral("QPushButton { background: #F3F4F6; color: #111827; border: none;"
                                  " border-radius: 14px; padding: 5px 12px; font-weight: 700; }")
                 : QStringLiteral("QPushButton { background: rgba(0,0,0,150); color: white; "
                                  "border: none; border-radius: 14px; padding: 5px 12px;"
                                  " font-weight: 700; }"));
    }
    setFailover(m_failover, m_failoverLine, s);
    setDebug(m_debug, s, m_config);
    place();
}

void LiveBody::resizeEvent(QResizeEvent*) {
    // Qt lets the layout act on a resize before this handler, so the picture already has its new
    // size.
    place();
}

// Positions the layers and overlays inside the picture. It changes no content, so it can run after
// a rebuild, a resize or a layout request alike.
void LiveBody::place() {
    const QRect area = m_picture->rect();
    const int w = area.width(), h = area.height();
    const int screenTop = m_screenTopReserve ? 76 : 0;
    // With the reserve on, a picture 700 px high gives the screen 624 px from 76 down.
    m_screen->setGeometry(0, screenTop, w, h - screenTop);
    m_grid->setGeometry(area);
    m_program->setGeometry(area);
    m_center->setGeometry(area);
    // The chip has to take its new size first, because the move aligns its right edge.
    m_status->adjustSize();
    m_status->move(w - 12 - m_status->width(), m_main == Main::screen ? 128 : 92);
    // The speaker tiles wrap: the row's height follows its width.
    const int topW = qMax(0, w - 24);
    // The height must be asked for this very width: on a narrow page the tiles need more lines and
    // the row grows.
    m_top->setGeometry(12, 10, topW,
                       m_top->hasHeightForWidth() ? m_top->heightForWidth(topW)
                                                  : m_top->sizeHint().height());
    m_chat->adjustSize();
    // Leaves 132 px free beside the chat: on a 360 px page it gets at most 228. The lower bound
    // keeps the width from going negative on a very narrow page.
    const int chatW = qMin(m_chat->sizeHint().width(), qMax(0, w - 132));
    // Anchored 12 px above the bottom edge, so new messages make the chat grow upwards.
    m_chat->setGeometry(12, h - 12 - m_chat->sizeHint().height(), chatW,
                        m_chat->sizeHint().height());
    m_controls->adjustSize();
    // Lies over the 112 px that buildTop leaves empty at the right end of the top row; a longer
    // button text needs more space there.
    m_controls->move(w - 10 - m_controls->width(), 10);
    const int bannerH = m_failover->sizeHint().height();
    m_failover->setGeometry(16, 120, qMax(0, w - 32), bannerH);
    // Relies on the size that setDebug gave the box when its text last changed.
    m_debug->move(w - 8 - m_debug->width(), 84);
}

// ---- call video ----

CallVideo::CallVideo(LiveSession& session, AppConfig* config, QWidget* parent)
    : QWidget(parent), m_session(session), m_config(config) {
    setObjectName(QStringLiteral("call-video"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#call-video { background: black; }"));
    m_grid = new StageGrid(session, this);
    m_screen = new ScreenStage(session, 0, {}, this);
    LiveSession* s = &m_session;
    auto* banner =
        new FailoverCard([this, s] { openLivePanel(this, *s, LivePanel::failover); }, this);
    m_failover = banner;
    m_failoverLine = banner->line;
    m_debug = makeDebugBox(this);
    // The page that owns this widget is not involved when the config changes; the widget redraws
    // on its own.
    if (m_config) connect(m_config, &AppConfig::changed, this, &CallVideo::rebuild);
    rebuild();
}

// Shows either the screen or the grid. The screen stage is rebuilt in both cases, as in LiveBody,
// and the grid just when shown.
void CallVideo::rebuild() {
    const bool screen = liveview::screenArea(m_session);
    showIf(m_grid, !screen);
    showIf(m_screen, screen);
    m_screen->rebuild();
    if (!screen) m_grid->rebuild();
    setFailover(m_failover, m_failoverLine, m_session);
    setDebug(m_debug, m_session, m_config);
    place();
}

void CallVideo::resizeEvent(QResizeEvent*) {
    place();
}

void CallVideo::place() {
    m_grid->setGeometry(rect());
    m_screen->setGeometry(rect());
    // There is no top row here, so the card sits 12 px from the top, where LiveBody puts it at
    // 120.
    m_failover->setGeometry(16, 12, qMax(0, width() - 32), m_failover->sizeHint().height());
    m_debug->move(width() - 8 - m_debug->width(), 8);
}

// ---- ended view ----

EndedView::EndedView(const QString& title, const QString& detail, bool offerSummary,
                     const QString& liveId, QWidget* parent)
    : QWidget(parent), m_title(title), m_detail(detail) {
    setObjectName(QStringLiteral("live-ended"));
    // Made without a parent; it is handed to PhoneBody at the end, once it is filled.
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setSpacing(12);
    col->addStretch();
    auto* t = new QLabel(title, inner);
    t->setObjectName(QStringLiteral("live-ended-title"));
    t->setAlignment(Qt::AlignCenter);
    t->setWordWrap(true);
    t->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 800;"));
    col->addWidget(t);
    // An empty detail gets no label, so no gap is left under the title.
    if (!detail.isEmpty()) {
        auto* d = new QLabel(detail, inner);
        d->setObjectName(QStringLiteral("live-ended-detail"));
        d->setAlignment(Qt::AlignCenter);
        d->setWordWrap(true);
        d->setStyleSheet(QStringLiteral("color: #667085;"));
        col->addWidget(d);
    }
    // The buttons act later, so they reach the view through a guarded pointer and not through
    // this.
    QPointer<QWidget> self(this);
    if (offerSummary)
        col->addWidget(
            new BigButton({.label = QStringLiteral("Session summary"),
                           .onPressed =
                               [self, liveId] {
                                   if (Router* r = Router::forNavigation(self))
                                       r->push(RoutePath(QStringLiteral("/summary")).id(liveId));
                               },
                           .key = QStringLiteral("live-summary")},
                          inner));
    col->addWidget(new BigButton({.label = QStringLiteral("Înapoi la Discover"),
                                  .onPressed =
                                      [self] {
                                          if (Router* r = Router::forNavigation(self))
                                              r->go(QStringLiteral("/home"));
                                      },
                                  .outlined = true,
                                  .key = QStringLiteral("live-back")},
                                 inner));
    col->addStretch();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new PhoneBody(inner, 520, false, this));
}

// ---- dialogs and sheets ----

QCoro::Task<bool> askEndLive(QWidget* context, LiveSession& session) {
    // The session comes in by reference but may be gone by the time the user answers, so it is
    // reached through this pointer after the wait.
    QPointer<LiveSession> s(&session);
    QList<AskDialog::Choice> choices;
    // The third value is what the dialog returns: 0 for no and 1 for yes.
    choices.append({QString::fromUtf8("Nu"), QString::fromUtf8("end-live-no"), 0, false});
    choices.append(
        {QString::fromUtf8("Închide live-ul"), QString::fromUtf8("end-live-yes"), 1, true});
    const std::optional<int> answer = co_await askDialog(
        context, QString::fromUtf8("end-live-ask"),
        QString::fromUtf8("Vreți să închideți live-ul?"),
        QString::fromUtf8("Live-ul se închide la toți cei care îl urmăresc."), choices);
    // A dialog closed without an answer gives an empty optional, which differs from 1 and so
    // counts as no. The result is true just when endLive was called.
    if (!s || answer != 1) co_return false;
    s->endLive();
    co_return true;
}

QCoro::Task<> callMore(QWidget* context, LiveSession& session, ScreenPick pick) {
    QPointer<LiveSession> s(&session);
    QPointer<QWidget> from(context);
    enum Choice { screen, doc, people, stats };
    // The flags are read before the wait and copied into the builder, so building the sheet does
    // not reach into the session.
    const bool showScreen = session.canShareScreen() || session.sharingScreen();
    const bool sharing = session.sharingScreen();
    const bool showDoc = session.isSource() || session.onStage();
    const bool presentsDoc = bool(session.presentDocId());
    const auto choice = co_await showSheet<int>(context, [=] {
        auto* box = new QWidget;
        auto* col = new QVBoxLayout(box);
        const auto entry = [box, col](const QIcon& icon, const QString& text, const QString& key,
                                      int value) {
            auto* b = new QPushButton(icon, text, box);
            b->setObjectName(key);
            b->setFlat(true);
            QObject::connect(b, &QPushButton::clicked, b, [b, value] { closeSheet(b, value); });
            col->addWidget(b);
        };
        const QColor ink(0x111827), red = Palette::of(Palette::red);
        if (showScreen)
            entry(sharing ? Icons::stopScreen(red) : Icons::screen(ink),
                  sharing ? QStringLiteral("Nu mai arăta ecranul")
                          : QStringLiteral("Arată ecranul"),
                  QStringLiteral("call-screen"), screen);
        if (showDoc)
            entry(Icons::document(presentsDoc ? red : ink),
                  presentsDoc ? QStringLiteral("Închide documentul")
                              : QStringLiteral("Arată un document al grupului"),
                  QStringLiteral("call-doc"), doc);
        entry(Icons::people(ink), QStringLiteral("Participanți și chat"),
              QStringLiteral("call-people"), people);
        entry(Icons::stats(ink), QStringLiteral("Statistici P2P (legătura directă sau prin releu)"),
              QStringLiteral("call-stats"), stats);
        return box;
    });
    // Session and context can each disappear while the sheet is open, and the panels below need
    // both. No choice means the sheet was dismissed.
    if (!s || !from || !choice) co_return;
    switch (*choice) {
    case screen:
        // Asked anew and not taken from the flag above, because sharing may have started or
        // stopped in the meantime.
        if (s->sharingScreen())
            s->stopScreen();
        else
            s->startScreen(pick);
        break;
    case doc:
        openLivePanel(from, *s, LivePanel::document);
        break;
    case people:
        openLivePanel(from, *s, LivePanel::drawer);
        break;
    case stats:
        openLivePanel(from, *s, LivePanel::stats);
        break;
    }
}

} // namespace quorvane
