/*
 * Builds and paints the controls under a live's picture. LiveBar::rebuild reads the role from the
 * session, collects a list of specs per row and hands each row to fill(), which reuses the button
 * kept under a key and gives it the new spec. A click runs the action held in the spec at that
 * moment, which calls the session, opens a panel or starts the manage sheet. A spectator gets a
 * SpectatorBar instead, made on entering that role and deleted on leaving it. The session is held
 * by reference and by raw pointer in the actions, so it has to outlive the bar.
 */
#include "live_bar.h"

#include "live/live_session.h"
#include "live_panels.h"
#include "ui/kit/formatters.h"
#include "ui/kit/icons.h"
#include "ui/kit/sheet.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

constexpr QRgb kPink = 0xFFEC4899;
constexpr QRgb kGrey = 0xFF6B7280;
constexpr QRgb kDark = 0xFF1F2937;
// The 18 px icon leaves 10 px on either side and 5 px above and below inside the 38 by 28 tile.
constexpr int kTileW = 38, kTileH = 28, kIcon = 18;

QColor rgb(QRgb c) {
    return Palette::of(c);
}

} // namespace

// The click is connected once and looks up m_spec when it fires, so set() can swap the action
// without connecting again.
LiveBarButton::LiveBarButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button but a mouse click does not focus it, so pressing like leaves the
    // cursor in the chat input.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The action may rebuild the bar; it runs on a copy.
        if (auto action = m_spec.action) action();
    });
}

// The argument is moved into m_spec first, so the lines after it must read m_spec and not spec.
// The key becomes the object name, by which SpectatorBar::button finds its two buttons.
void LiveBarButton::set(Spec spec) {
    m_spec = std::move(spec);
    setObjectName(m_spec.key);
    setText(m_spec.label);
    setToolTip(m_spec.tooltip);
    setAccessibleName(m_spec.tooltip);
    setEnabled(bool(m_spec.action));
    // The icon, colour, on state and badge exist just in the spec, and no setter above repaints
    // for them.
    update();
}

// The height adds up as 2 px above the tile, 28 for the tile, 3 to the label, the text height and
// 3 below. With a 15 px font that is 51, and the label runs from 33 to 48. paintEvent uses the
// same offsets, so change both together.
QSize LiveBarButton::sizeHint() const {
    return {56, kTileH + fontMetrics().height() + 8};
}

// A crowded row may squeeze a button to 42 px, the tile with 2 px on each side; the label is then
// elided.
QSize LiveBarButton::minimumSizeHint() const {
    return {kTileW + 4, sizeHint().height()};
}

// Paints from the spec alone. An explicit colour wins over the on state, and on wins over the
// plain white tile, so a red button looks the same whatever its on flag says.
void LiveBarButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile((width() - kTileW) / 2.0, 2, kTileW, kTileH);
    QColor ground, ink;
    if (m_spec.colour) {
        ground = *m_spec.colour;
        ink = Qt::white;
    } else if (m_spec.on) {
        ground = QColor(255, 255, 255, 60);
        ink = Qt::white;
    } else {
        ground = Qt::white;
        ink = rgb(kDark);
    }
    // Scales the ground's own opacity, so the translucent on tile fades from 60 to about 30 and a
    // solid one from 255 to about 128. The icon keeps its full ink; the label is dimmed separately
    // below.
    if (!isEnabled()) ground.setAlphaF(ground.alphaF() * 0.5);
    QPainterPath path;
    path.addRoundedRect(tile, 9, 9);
    p.fillPath(path, ground);
    const QRect iconRect(int(tile.center().x() - kIcon / 2.0), int(tile.center().y() - kIcon / 2.0),
                         kIcon, kIcon);
    // The icon is drawn in its own colour; a dark icon on white stands out as off.
    QIcon icon = m_spec.icon;
    QPixmap pm = Icons::pixmap(icon, kIcon, this);
    if (!pm.isNull()) {
        QPainter tint(&pm);
        // SourceIn keeps the pixmap's transparency and replaces its colour, so the white the specs
        // ask for serves as a shape and the ink chosen above is what shows.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(pm.rect(), ink);
        // The inner painter has to finish before the pixmap is drawn by the outer one.
        tint.end();
        p.drawPixmap(iconRect, pm);
    }
    if (hasFocus()) {
        p.setPen(QPen(rgb(Palette::accent), 1.5));
        p.drawPath(path);
    }
    QColor labelInk(Qt::white);
    if (!isEnabled()) labelInk.setAlphaF(0.45);
    p.setPen(labelInk);
    const QRect labelRect(0, int(tile.bottom()) + 3, width(), fontMetrics().height());
    p.drawText(labelRect, Qt::AlignHCenter | Qt::AlignTop,
               fontMetrics().elidedText(m_spec.label, Qt::ElideRight, width()));
    if (m_spec.badge > 0) {
        const QString n = QString::number(m_spec.badge);
        QFont f = font();
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        // The pill is at least 16 px wide, which with its 16 px height and radius of 8 makes a
        // circle. A single digit 6 px wide needs 14 and gets 16; three digits of 18 px in all get
        // 26.
        const qreal w = qMax<qreal>(16, QFontMetricsF(f).horizontalAdvance(n) + 8);
        // Centred on the tile's right edge, so a wider number grows equally to both sides.
        const QRectF badge(tile.right() - w / 2, tile.top() - 4, w, 16);
        QPainterPath pill;
        pill.addRoundedRect(badge, 8, 8);
        p.fillPath(pill, rgb(kPink));
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, n);
    }
}

// ---- spectator ----

SpectatorBar::SpectatorBar(LiveSession& session, QWidget* parent)
    : QWidget(parent), m_session(session) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("chat-input"));
    connect(m_input, &QLineEdit::returnPressed, this, &SpectatorBar::submit);
    row->addWidget(m_input, 1);
    m_like = new LiveBarButton(this);
    m_request = new LiveBarButton(this);
    // Beside the input they would be squeezed to their tiles.
    m_like->setMinimumWidth(64);
    m_request->setMinimumWidth(84);
    row->addWidget(m_like);
    row->addWidget(m_request);
    // The first rebuild must come after both buttons exist, as it fills them without a null check.
    rebuild();
}

// Compares the object names that set() wrote, so it answers with null for a key that neither
// button carries now.
LiveBarButton* SpectatorBar::button(const QString& key) const {
    if (m_like->objectName() == key) return m_like;
    if (m_request->objectName() == key) return m_request;
    return nullptr;
}

void SpectatorBar::submit() {
    // The input is disabled while muted, but just as of the last rebuild; the session is asked
    // again here in case the mute came since.
    if (m_session.chatMuted()) return;
    m_session.sendChat(m_input->text());
    m_input->clear();
}

// Changes the state and hint of the input but not its text, so a half-typed message survives the
// session's notifications.
void SpectatorBar::rebuild() {
    const bool muted = m_session.chatMuted();
    m_input->setEnabled(!muted);
    m_input->setPlaceholderText(muted ? QStringLiteral("Chat dezactivat pentru tine")
                                      : QStringLiteral("Scrie un mesaj…"));
    // The actions of like and cancel hold the session and not this row, so they do not depend on
    // the row once copied.
    LiveSession* s = &m_session;
    m_like->set(LiveBarButton::make(
        QStringLiteral("like"), Icons::heart(Qt::white), fmtCount(s->likes()),
        QStringLiteral("Îmi place"), [s] { s->like(); }, false, rgb(kPink)));
    // Both branches use the same key, so one button turns from asking into cancelling. Any state
    // other than pending offers the request.
    if (s->requestState() == QLatin1String("pending"))
        m_request->set(LiveBarButton::make(
            QStringLiteral("request-btn"), Icons::hourglass(Qt::white), QStringLiteral("Anulează"),
            QStringLiteral("Ai cerut să urci pe scenă: anulează cererea"),
            [s] { s->cancelRequest(); }, false, rgb(kGrey)));
    else
        m_request->set(LiveBarButton::make(
            QStringLiteral("request-btn"), Icons::hand(Qt::white), QStringLiteral("Cere scena"),
            QStringLiteral("Cere să urci pe scenă (să vorbești)"),
            [this, s] { openLivePanel(this, *s, LivePanel::speakerRequest); }, false,
            Palette::of(Palette::indigo)));
}

// ---- the bar ----

LiveBar::LiveBar(LiveSession& session, ScreenPick pick, QWidget* parent)
    : QWidget(parent), m_session(session), m_pick(std::move(pick)) {
    // LiveBody styles the bar through this name; a new name here needs the same change in its
    // style sheet.
    setObjectName(QStringLiteral("live-bar"));
    // The size hint is the upper limit for the height, so spare room goes to the picture above.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(8, 6, 8, 6);
    m_rows->setSpacing(4);
    rebuild();
}

LiveBarButton* LiveBar::button(const QString& key) const {
    if (m_spectator) {
        if (auto* b = m_spectator->button(key)) return b;
    }
    auto* b = m_buttons.value(key);
    // isHidden reports an explicit hide, so buttons count as present even before the window is on
    // screen. This works because rebuild() hides unused buttons one by one and not just their row.
    return b && !b->isHidden() ? b : nullptr;
}

// Brings one row in line with its specs. The layout is redone when the list of keys changes; a new
// label, colour or badge under the same keys goes through set() alone.
void LiveBar::fill(int row, const Specs& specs) {
    // m_rowWidgets and m_rowKeys grow together, so one index serves both.
    while (m_rowWidgets.size() <= row) {
        auto* w = new QWidget(this);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(4);
        m_rows->addWidget(w);
        m_rowWidgets << w;
        m_rowKeys << QStringList();
    }
    QStringList keys;
    for (const auto& spec : specs)
        keys << spec.key;
    auto* layout = static_cast<QHBoxLayout*>(m_rowWidgets[row]->layout());
    if (keys != m_rowKeys[row]) {
        // takeAt hands over the layout item, not the button. Deleting it leaves the button alive
        // as a child widget and in m_buttons.
        while (layout->count() > 0)
            delete layout->takeAt(0);
        for (const QString& key : keys) {
            // A reference into the hash: a missing key is inserted as null, and the assignment
            // below stores the new button there.
            LiveBarButton*& b = m_buttons[key];
            if (!b) b = new LiveBarButton(m_rowWidgets[row]);
            // Keys such as live-screen serve both creator and speaker. Qt hides a widget that
            // moves to another parent, which is one reason for the show() below.
            b->setParent(m_rowWidgets[row]);
            layout->addWidget(b, 1); // an equal share each
        }
        m_rowKeys[row] = keys;
    }
    for (const auto& spec : specs) {
        LiveBarButton* b = m_buttons.value(spec.key);
        b->set(spec);
        b->show();
    }
    m_rowWidgets[row]->show();
}

// The key is passed in because creator and speaker have microphone buttons of different names with
// the same behaviour.
LiveBarButton::Spec LiveBar::micSpec(const QString& key) const {
    LiveSession* s = &m_session;
    const bool muted = s->muted();
    return LiveBarButton::make(
        key, Icons::mic(Qt::white, muted), QStringLiteral("Mic"),
        muted ? QStringLiteral("Pornește microfonul") : QStringLiteral("Oprește microfonul"),
        [s] { s->toggleMic(); }, !muted);
}

LiveBarButton::Spec LiveBar::screenSpec() const {
    LiveSession* s = &m_session;
    LiveBarButton::Spec spec;
    spec.key = QStringLiteral("live-screen");
    if (s->sharingScreen()) {
        spec.icon = Icons::stopScreen(Qt::white);
        spec.label = QStringLiteral("Oprește");
        spec.tooltip = QStringLiteral("Nu mai arăta ecranul");
        spec.colour = Palette::of(Palette::red);
        spec.action = [s] { s->stopScreen(); };
    } else {
        spec.icon = Icons::screen(Qt::white);
        spec.label = QStringLiteral("Ecran");
        spec.tooltip = QStringLiteral("Arată ecranul (tot ecranul, o aplicație sau o fereastră)");
        ScreenPick pick = m_pick;
        spec.action = [s, pick] { s->startScreen(pick); };
    }
    // Clearing the action disables the button, so a second press cannot start another share while
    // one is starting.
    if (s->screenStarting()) spec.action = nullptr;
    return spec;
}

LiveBarButton::Spec LiveBar::docSpec() {
    LiveSession* s = &m_session;
    LiveBarButton::Spec spec;
    spec.key = QStringLiteral("live-doc");
    spec.icon = Icons::document(Qt::white);
    // Opening and closing share this action: both go to the document panel, and the branches below
    // change just the look.
    spec.action = [this, s] { openLivePanel(this, *s, LivePanel::document); };
    if (s->presentDocId()) {
        spec.label = QStringLiteral("Închide doc.");
        spec.tooltip = QStringLiteral("Închide documentul (ecranul se trimite mai departe)");
        spec.colour = Palette::of(Palette::red);
    } else {
        spec.label = QStringLiteral("Document");
        spec.tooltip = QStringLiteral("Arată un document al grupului pe ecranul trimis");
    }
    return spec;
}

LiveBar::Specs LiveBar::creatorFirst() {
    LiveSession* s = &m_session;
    Specs specs;
    specs << micSpec(QStringLiteral("live-mic"));
    const bool camera = s->cameraOn();
    specs << LiveBarButton::make(
        QStringLiteral("live-camera"), Icons::camera(Qt::white, !camera), QStringLiteral("Cameră"),
        camera ? QStringLiteral("Oprește camera") : QStringLiteral("Pornește camera"),
        [s] { s->toggleCamera(); }, camera);
    // Kept while a share is running even if sharing is no longer allowed, so that it can still be
    // stopped.
    if (s->canShareScreen() || s->sharingScreen()) specs << screenSpec();
    specs << docSpec();
    specs << LiveBarButton::make(
        QStringLiteral("tab-requests"), Icons::hand(Qt::white), QStringLiteral("Cereri"),
        QStringLiteral("Cererile de a urca pe scenă"),
        [this, s] { openLivePanel(this, *s, LivePanel::requests); }, true, std::nullopt,
        int(s->requests().size()));
    specs << LiveBarButton::make(
        QStringLiteral("manage-live"), Icons::menu(Qt::white), QStringLiteral("Mai mult"),
        QStringLiteral("Statistici, setări, încheie live-ul"), [this] { manage(); }, true);
    return specs;
}

LiveBar::Specs LiveBar::creatorSecond() {
    LiveSession* s = &m_session;
    // Makes one action per panel; the panel is captured by value since the action runs long after
    // this function returns.
    const auto panel = [this, s](LivePanel p) {
        return [this, s, p] { openLivePanel(this, *s, p); };
    };
    // Without an engine the label reads 0 arbori.
    const int trees = s->engine() ? s->engine()->childLinks().size() : 0;
    return {
        LiveBarButton::make(QStringLiteral("tab-speakers"), Icons::mic(Qt::white),
                            QStringLiteral("Vorbitori"), QStringLiteral("Vorbitorii de pe scenă"),
                            panel(LivePanel::speakers), true),
        LiveBarButton::make(QStringLiteral("tab-viewers"), Icons::people(Qt::white),
                            QStringLiteral("Spectatori"), QStringLiteral("Cine se uită"),
                            panel(LivePanel::spectators), true),
        LiveBarButton::make(QStringLiteral("tab-mods"), Icons::person(Qt::white),
                            QStringLiteral("Moderatori"), QStringLiteral("Moderatorii live-ului"),
                            panel(LivePanel::moderators), true),
        LiveBarButton::make(QStringLiteral("tab-ban"), Icons::lock(Qt::white),
                            QStringLiteral("Ban"), QStringLiteral("Cei scoși din live (ban)"),
                            panel(LivePanel::bans), true),
        LiveBarButton::make(QStringLiteral("live-trees"), Icons::tree(Qt::white),
                            QString::number(trees) + QStringLiteral(" arbori"),
                            QStringLiteral("Arborii live-ului (statistici P2P)"),
                            panel(LivePanel::stats), true),
    };
}

LiveBar::Specs LiveBar::speakerRow() {
    LiveSession* s = &m_session;
    Specs specs;
    specs << micSpec(QStringLiteral("speaker-mute"));
    const P2PEngine* engine = s->engine();
    if (engine && engine->ownCameraTrack()) {
        const bool on = engine->guestCameraOn();
        specs << LiveBarButton::make(
            QStringLiteral("speaker-camera"), Icons::camera(Qt::white, !on),
            QStringLiteral("Cameră"),
            on ? QStringLiteral("Oprește camera") : QStringLiteral("Pornește camera"),
            [s] { s->toggleCamera(); }, on);
    } else {
        // Without an own camera track, or without an engine, the button stays enabled so that a
        // tap can explain why there is no camera.
        specs << LiveBarButton::make(
            QStringLiteral("speaker-camera"), Icons::camera(Qt::white, true),
            QStringLiteral("Cameră"), QStringLiteral("Ești pe scenă doar cu sunet"),
            [this] {
                showToast(this, QStringLiteral("Ești invitat doar audio (locurile video sunt "
                                               "ocupate sau 0 la acest live)"));
            },
            false);
    }
    if (s->canShareScreen() || s->sharingScreen()) specs << screenSpec();
    specs << docSpec();
    specs << LiveBarButton::make(
        QStringLiteral("speaker-leave"), Icons::close(Qt::white), QStringLiteral("Ieși"),
        QStringLiteral("Coboară de pe scenă"), [s] { s->leaveStage(); }, false,
        Palette::of(Palette::red));
    return specs;
}

// Being the source is tested first, so a creator who also counts as on stage keeps the creator's
// rows.
void LiveBar::rebuild() {
    const Role role = m_session.isSource()  ? Role::creator
                      : m_session.onStage() ? Role::speaker
                                            : Role::spectator;
    m_role = role;
    QList<Specs> rows;
    if (role == Role::creator)
        rows = {creatorFirst(), creatorSecond()};
    else if (role == Role::speaker)
        rows = {speakerRow()};
    for (int r = 0; r < rows.size(); ++r)
        fill(r, rows[r]);
    // Going from creator to speaker fills row 0 and hides row 1; a spectator has no rows here, so
    // both are hidden.
    for (int r = int(rows.size()); r < m_rowWidgets.size(); ++r)
        m_rowWidgets[r]->hide();
    // Buttons of another role's rows stay hidden until that role returns.
    QSet<QString> shown;
    for (const auto& row : rows)
        for (const auto& spec : row)
            shown.insert(spec.key);
    // Also covers a control that drops out within a role, such as live-screen: it has left the
    // layout but is still a child of its row and would stay visible.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        if (!shown.contains(it.key())) it.value()->hide();
    if (role == Role::spectator) {
        if (!m_spectator) {
            // A new row starts with an empty input, so text typed before going on stage does not
            // come back.
            m_spectator = new SpectatorBar(m_session, this);
            m_rows->addWidget(m_spectator);
        }
        m_spectator->rebuild();
        m_spectator->show();
    } else if (m_spectator) {
        m_rows->removeWidget(m_spectator);
        // The QPointer becomes null by itself, which button() and the next rebuild rely on.
        delete m_spectator.data();
    }
    // Rows come and go with the role: the body gives the bar its new height.
    updateGeometry();
}

QCoro::Task<> LiveBar::manage() {
    // The bar can be deleted while the sheet is open, so no member may be touched after the wait
    // until this pointer is checked.
    QPointer<LiveBar> self(this);
    enum Choice { stats, settings, end };
    const auto choice = co_await showSheet<int>(this, [] {
        auto* box = new QWidget;
        auto* col = new QVBoxLayout(box);
        const auto entry = [box, col](const QString& text, const QString& key, int value,
                                      bool red) {
            auto* b = new QPushButton(text, box);
            b->setObjectName(key);
            b->setFlat(true);
            if (red) b->setStyleSheet(QStringLiteral("color: #EF4444; font-weight: 600;"));
            QObject::connect(b, &QPushButton::clicked, b, [b, value] { closeSheet(b, value); });
            col->addWidget(b);
        };
        entry(QStringLiteral("Statistici P2P"), QStringLiteral("manage-stats"), stats, false);
        entry(QStringLiteral("Setări"), QStringLiteral("manage-settings"), settings, false);
        entry(QStringLiteral("End live"), QStringLiteral("end-live"), end, true);
        return box;
    });
    // An empty choice means the sheet closed without one of its entries, and nothing happens.
    if (!self || !choice) co_return;
    switch (*choice) {
    case stats:
        openLivePanel(this, m_session, LivePanel::stats);
        break;
    case settings:
        if (Router* router = Router::forNavigation(this)) router->push(QStringLiteral("/settings"));
        break;
    case end:
        // Ends the live straight from the entry, without going through askEndLive.
        m_session.endLive();
        break;
    }
}

} // namespace quorvane
