/*
 * Works out which tiles of a live session this device shows on its screen view and lets the user
 * change that from a sheet. ScreenPickerModel::of() takes a snapshot of the session: who can be
 * shown, who is shown, and the ready-made choices. ScreenLayoutPicker::refresh() builds a fresh
 * snapshot and pushes it into the cards, the seating body and the legend, reusing their widgets.
 * Clicks go the other way, through the screen_view functions, which write a changed ScreenView
 * into the session. The sheet connects the session's changed signal to refresh(), so the widgets
 * follow the session and hold no choice of their own.
 */
#include "screen_layout_picker.h"

#include "layout_picker.h"
#include "live/live_session.h"
#include "stage_grid.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/info_button.h"
#include "ui/kit/info_para.h"
#include "ui/kit/sheet.h"
#include "ui/kit/sheet_header.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Written with a full alpha byte because they are read through QColor::fromRgba(), which takes
// alpha as given. The six-digit values further down go to the QColor constructor, which ignores
// alpha and gives an opaque colour.
constexpr QRgb kSelected = 0xFF6366F1;
constexpr QRgb kAbsent = 0xFF94A3B8;
// kPipBox is a share of both preview sides, so the small tile keeps the preview's proportions: 56
// × 0.42 = 23.52 wide and 84 × 0.42 = 35.28 high.
constexpr double kPreviewW = 56, kPreviewH = 84, kPipBox = 0.42;
constexpr int kCardW = 96;
// Has two uses that must agree: it is stored as the layoutId of the two-tile choices, and
// ScreenQuickCard::paintEvent() compares against it to pick the inset drawing.
const QString kPip = QStringLiteral("n2-pip");

// A missing id, or one that is not a number, gives kUnknownCreator. The number is read as a
// double, which holds whole ids exactly up to 2^53.
qint64 creatorOf(const Json& live) {
    const Json id = live.value("creatorId", Json());
    if (id.is_number()) return qint64(id.get<double>());
    return StagePerson::kUnknownCreator;
}

// The screen tile, then this user, then everyone else, each in their order.
QList<StagePerson> ordered(const QList<StagePerson>& people, qint64 me) {
    // Three passes keep the input order within each group. The extra test for the screen tile in
    // the later passes stops it from being listed twice. With -2 as the screen tile and me = 3,
    // the people 7, -2, 3 come out as -2, 3, 7.
    QList<StagePerson> out;
    for (const auto& p : people)
        if (p.id == StagePerson::kScreenId) out << p;
    for (const auto& p : people)
        if (p.id == me && p.id != StagePerson::kScreenId) out << p;
    for (const auto& p : people)
        if (p.id != me && p.id != StagePerson::kScreenId) out << p;
    return out;
}

} // namespace

// ---- the model ----

ScreenPickerModel ScreenPickerModel::of(const LiveSession& s) {
    const StageFacts facts = stageFactsOf(s);
    ScreenPickerModel m;
    m.myUserId = facts.myUserId;
    m.creatorId = creatorOf(facts.live);
    // Only everyone is reordered. shown keeps its seat order, because selected() compares it with
    // the order of a choice and refresh() hands it on as the current seating.
    m.everyone = ordered(screenPeople(facts, nullptr, true), m.myUserId);
    m.shown = screenPeople(facts, nullptr, false);
    m.layout = screenLayout(facts, int(m.shown.size()));

    // The person that the ready-made choices pair with the document: this user when present,
    // otherwise the first other person in everyone. When nobody but the screen tile is listed it
    // stays empty, and the three choices that need a person are skipped.
    std::optional<qint64> host;
    for (const auto& p : m.everyone)
        if (p.id == m.myUserId && p.id != StagePerson::kScreenId) {
            host = p.id;
            break;
        }
    if (!host)
        for (const auto& p : m.everyone)
            if (p.id != StagePerson::kScreenId) {
                host = p.id;
                break;
            }
    const qint64 screen = StagePerson::kScreenId;
    m.quick << ScreenQuick{QStringLiteral("Numai documentul"), {screen}, std::nullopt};
    if (host) {
        const bool mine = *host == m.myUserId;
        m.quick << ScreenQuick{QStringLiteral("Numai ") +
                                   (mine ? QStringLiteral("eu") : m.nameOf(*host)),
                               {*host},
                               std::nullopt};
        // This choice and the next hold the same two tiles and differ only in order: the preview
        // paints the first id over the whole area and the second as the inset.
        m.quick << ScreenQuick{QStringLiteral("Documentul + ") +
                                   (mine ? QStringLiteral("eu") : QStringLiteral("gazda")),
                               {screen, *host},
                               kPip};
        m.quick << ScreenQuick{(mine ? QStringLiteral("Eu") : QStringLiteral("Gazda")) +
                                   QStringLiteral(" + documentul"),
                               {*host, screen},
                               kPip};
    }
    // With a document and one person, the choices above already cover the full set. A document,
    // this user and one guest make 3 entries, so this one is added as the fifth choice.
    if (m.everyone.size() > 2) {
        QList<qint64> all;
        for (const auto& p : m.everyone)
            all << p.id;
        m.quick << ScreenQuick{QStringLiteral("Toți"), all, std::nullopt};
    }
    return m;
}

// A colour belongs to a position in everyone, not to an id, so a person's colour can change when
// somebody ahead of them leaves. Positions wrap after ten: i = 12 shares the colour of i = 2.
// ordered() puts the screen tile and this user first, which keeps their colours steady while both
// are listed; the sheet's info text names a fixed colour for each. An id that is not in everyone
// gets the grey.
QColor ScreenPickerModel::colorOf(qint64 id) const {
    for (int i = 0; i < everyone.size(); ++i)
        if (everyone[i].id == id)
            return QColor::fromRgba(LayoutPickerBody::kPalette[size_t(i % 10)]);
    return QColor::fromRgba(kAbsent);
}

// The order of the tests matters: a user who is also the creator is called "Eu", not "Gazda". An
// id that is not in everyone gives an empty string.
QString ScreenPickerModel::nameOf(qint64 id) const {
    for (const auto& p : everyone) {
        if (p.id != id) continue;
        if (id == StagePerson::kScreenId) return p.name;
        if (id == myUserId) return QStringLiteral("Eu");
        if (id == creatorId) return QStringLiteral("Gazda · ") + p.name;
        return p.name;
    }
    return {};
}

QList<qint64> ScreenPickerModel::shownIds() const {
    QList<qint64> ids;
    for (const auto& p : shown)
        ids << p.id;
    return ids;
}

// Seat order counts as well as membership. If this user is 5 and the view shows -2, 5, the
// document-first choice is marked and the one with 5, -2 is not.
bool ScreenPickerModel::selected(const ScreenQuick& q) const {
    return q.order == shownIds();
}

// ---- the choices ----

namespace screen_view {

// Starts from a copy of the current view because setScreenView() takes a whole view; fields not
// assigned here, such as corner, keep their value. shown and order are written from the same list
// so that they agree. A layoutId of nullopt drops a layout picked earlier. An empty order is not
// refused here, so callers must check for it as toggle() does.
void choose(LiveSession& session, const QList<qint64>& order, std::optional<QString> layoutId) {
    ScreenView view = session.screenView();
    view.full = false;
    view.shown = QSet<qint64>(order.begin(), order.end());
    view.order = order;
    view.layoutId = std::move(layoutId);
    session.setScreenView(view);
}

// Works from a fresh model, not from the state of the clicked legend item. An added tile takes the
// last seat. The picked layout is dropped, because the number of tiles changes and the old layout
// was chosen for another count. From -2, 5 a click on 5 leaves -2; a click on -2 would then leave
// nothing, so the view is not touched.
void toggle(LiveSession& session, qint64 id) {
    QList<qint64> ids = ScreenPickerModel::of(session).shownIds();
    if (ids.contains(id))
        ids.removeAll(id);
    else
        ids << id;
    if (!ids.isEmpty()) choose(session, ids, std::nullopt);
}

void reset(LiveSession& session) {
    ScreenView view = session.screenView();
    view.reset();
    session.setScreenView(view);
}

} // namespace screen_view

// ---- the quick card ----

ScreenQuickCard::ScreenQuickCard(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
}

// Colours are resolved before the comparison because they can change while the choice stays the
// same, for example when somebody leaves and the rest move up in the palette. When nothing differs
// it returns early, so a refresh does not cause a repaint. colorOf is used only during the call
// and is not kept.
void ScreenQuickCard::set(const ScreenQuick& quick, std::function<QColor(qint64)> colorOf,
                          bool selected) {
    QList<QColor> colors;
    for (qint64 id : quick.order)
        colors << colorOf(id);
    if (quick == m_quick && colors == m_colors && selected == m_selected) return;
    m_quick = quick;
    m_colors = colors;
    m_selected = selected;
    setAccessibleName(quick.label);
    setToolTip(quick.label);
    updateGeometry();
    update();
}

// Has to leave room for what paintEvent() draws: the preview starts 8 from the top, and the label
// starts 6 below it and takes up to two lines. At a font height of 16 this gives 84 + 16 + 32 + 8
// = 140.
QSize ScreenQuickCard::sizeHint() const {
    return {kCardW, int(kPreviewH) + 16 + 2 * fontMetrics().height() + 8};
}

void ScreenQuickCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(m_selected ? QPen(QColor::fromRgba(kSelected), 2.5) : QPen(QColor(0xE2E5EA), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(frame, 10, 10);

    const QRectF preview((width() - kPreviewW) / 2, 8, kPreviewW, kPreviewH);
    QPainterPath clip;
    clip.addRoundedRect(preview, 6, 6);
    p.save();
    p.setClipPath(clip);
    p.setPen(Qt::NoPen);
    // The inset drawing needs exactly two colours as well as the layout id, since it reads both
    // entries. Other choices become one full tile or stacked strips, and a choice without tiles
    // leaves the preview white.
    if (m_quick.layoutId == kPip && m_colors.size() == 2) {
        p.fillRect(preview, m_colors[0]);
        // Always at the bottom left, whatever corner the view uses.
        const QRectF box(preview.left() + 4, preview.bottom() - 4 - kPreviewH * kPipBox,
                         kPreviewW * kPipBox, kPreviewH * kPipBox);
        p.fillRect(box, m_colors[1]);
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
    } else if (m_colors.size() == 1) {
        p.fillRect(preview, m_colors[0]);
    } else if (!m_colors.isEmpty()) {
        const int n = int(m_colors.size());
        // Equal strips with gaps of 1 between them, where the white card shows through. Three
        // tiles share 84 - 2 = 82, so each strip is about 27.3 high.
        const double h = (kPreviewH - (n - 1)) / n;
        for (int i = 0; i < n; ++i)
            p.fillRect(QRectF(preview.left(), preview.top() + i * (h + 1), kPreviewW, h),
                       m_colors[i]);
    }
    // Drops the rounded clip set for the preview. The label lies below that area and would not
    // appear without this.
    p.restore();

    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x111827));
    const QRectF text(4, preview.bottom() + 6, width() - 8, 2 * QFontMetrics(f).height() + 2);
    // The label is cut to the length of two lines less 8, because wrapping at a word can leave the
    // first line partly empty. On a card 96 wide the text is 88 wide, so the limit is 2 × 88 - 8 =
    // 168.
    const QString shown =
        QFontMetrics(f).elidedText(m_quick.label, Qt::ElideRight, int(text.width()) * 2 - 8);
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, shown);
}

// ---- the legend item ----

ScreenLegendItem::ScreenLegendItem(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
}

void ScreenLegendItem::set(QColor color, const QString& label, bool on) {
    if (color == m_color && label == m_label && on == m_on) return;
    m_color = color;
    m_label = label;
    m_on = on;
    setAccessibleName(label);
    updateGeometry();
    update();
}

QSize ScreenLegendItem::sizeHint() const {
    // Measured in bold although an item that is off is drawn in normal weight, so a click does not
    // change its width and move its neighbours. The sum is left margin 12, square 12, gap 8 and
    // right margin 12: a label 50 wide asks for 94.
    QFont f = font();
    f.setBold(true);
    return {QFontMetrics(f).horizontalAdvance(m_label) + 12 + 12 + 8 + 12,
            QFontMetrics(f).height() + 12};
}

void ScreenLegendItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen of width 1 is centred on its path, so moving the edge in by half a pixel puts the line
    // on whole pixels inside the widget.
    const QRectF chip = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A copy, because m_color must keep its own alpha for the border and the square, and set()
    // compares against it.
    QColor tint = m_color;
    tint.setAlphaF(0.14);
    p.setPen(QPen(m_on ? m_color : QColor(0xD1D5DB), 1));
    p.setBrush(m_on ? QBrush(tint) : QBrush(Qt::white));
    p.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
    const QRectF square(12, (height() - 12) / 2.0, 12, 12);
    p.setPen(QPen(m_color, 1.5));
    p.setBrush(m_on ? QBrush(m_color) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(square, 2, 2);
    QFont f = font();
    f.setBold(m_on);
    p.setFont(f);
    p.setPen(m_on ? QColor(0x111827) : QColor(0x6B7280));
    p.drawText(QRectF(square.right() + 8, 0, width() - square.right() - 16, height()),
               Qt::AlignVCenter | Qt::AlignLeft, m_label);
}

// ---- the sheet's content ----

ScreenLayoutPicker::ScreenLayoutPicker(LiveSession& session, std::function<void()> close,
                                       QWidget* parent)
    : QWidget(parent), m_session(&session), m_close(std::move(close)) {
    setObjectName(QStringLiteral("screen-layout-picker"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 8, 16, 16);
    col->setSpacing(12);
    // Chosen once, when the sheet is built; refresh() does not rewrite it.
    const QString first =
        session.privateLive()
            ? QStringLiteral("În apel fiecare își alege ce vede, la el.")
            : QStringLiteral(
                  "În live alegi tu, cel care arată: ceilalți văd exact ce e pe ecranul tău.");
    auto* info = new InfoButton(
        QStringLiteral("Ecran"),
        {InfoPara::view(std::nullopt, first),
         InfoPara::view(QStringLiteral("Culorile"),
                        QStringLiteral("Documentul e albastru, tu portocaliu, ceilalți au "
                                       "culorile din legenda de jos.")),
         InfoPara::view(QStringLiteral("Mare și mic"),
                        QStringLiteral("Apeși pe o căsuță mică ca s-o faci mare; pe cele mici "
                                       "le tragi în ce colț vrei."))});
    col->addWidget(new SheetHeader(QStringLiteral("Ce se vede pe ecran"), info));

    m_cards = new QWidget(this);
    m_cards->setObjectName(QStringLiteral("screen-quick"));
    auto* cards = new FlowLayout(m_cards);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(10);
    col->addWidget(m_cards);

    m_body = new LayoutPickerBody(this);
    col->addWidget(m_body);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: #E2E5EA;"));
    col->addWidget(rule);
    auto* who =
        new QLabel(QStringLiteral("Cine e pe ecran (apasă ca să-l pui sau să-l scoți)"), this);
    who->setWordWrap(true);
    who->setStyleSheet(QStringLiteral("color: #667085;"));
    col->addWidget(who);
    m_legend = new QWidget(this);
    m_legend->setObjectName(QStringLiteral("screen-legend"));
    auto* legend = new FlowLayout(m_legend);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(6);
    col->addWidget(m_legend);

    auto* reset = new QPushButton(QStringLiteral("Cum era la început"), this);
    reset->setObjectName(QStringLiteral("screen-view-default"));
    reset->setFlat(true);
    // Unlike a ready-made card, this leaves the sheet open. The session is tested at the click
    // because it can go while the sheet is showing.
    connect(reset, &QPushButton::clicked, this, [this] {
        if (m_session) screen_view::reset(*m_session);
    });
    col->addWidget(reset, 0, Qt::AlignLeft);
    col->addStretch(1);
    // Comes last because refresh() uses m_cards, m_body, m_legend and the flow layouts set on them
    // above. It also fills the sheet before the first notification arrives.
    refresh();
}

QList<ScreenQuickCard*> ScreenLayoutPicker::cards() const {
    return m_cardList;
}

QList<ScreenLegendItem*> ScreenLayoutPicker::legend() const {
    // Goes through m_itemOrder because a QHash has no order of its own.
    QList<ScreenLegendItem*> out;
    for (qint64 id : m_itemOrder)
        out << m_items.value(id);
    return out;
}

void ScreenLayoutPicker::refresh() {
    // Once the session is gone the sheet keeps its last content, and the click handlers make the
    // same test and do nothing.
    if (!m_session) return;
    LiveSession& s = *m_session;
    const ScreenPickerModel m = ScreenPickerModel::of(s);
    const QPointer<ScreenLayoutPicker> self(this);
    // Chosen in a ready-made card or a seating: the controls go with the sheet.
    const auto finish = [self] {
        // self is guarded because the body stores this closure and may call it later. m_close runs
        // last, since closing the sheet can take this widget with it.
        if (!self || !self->m_session) return;
        self->m_session->hideControls();
        if (self->m_close) self->m_close();
    };
    const auto colorOf = [m](qint64 id) { return m.colorOf(id); };

    // Cards by position, updated in place.
    while (m_cardList.size() > m.quick.size())
        delete m_cardList.takeLast();
    for (int i = 0; i < m.quick.size(); ++i) {
        if (i == m_cardList.size()) {
            auto* card = new ScreenQuickCard(m_cards);
            card->setObjectName(QStringLiteral("screen-quick-%1").arg(i));
            // Connected once per card and kept across refreshes, so it takes nothing from the
            // model: the card at a position can be given another choice later, and quick() is read
            // at the click. q is a copy because a refresh during choose() can overwrite the card's
            // own value.
            connect(card, &ScreenQuickCard::clicked, this, [this, card, finish] {
                if (!m_session) return;
                const ScreenQuick q = card->quick();
                screen_view::choose(*m_session, q.order, q.layoutId);
                finish();
            });
            m_cards->layout()->addWidget(card);
            m_cardList << card;
        }
        m_cardList[i]->set(m.quick[i], colorOf, m.selected(m.quick[i]));
    }

    const QList<qint64> shown = m.shownIds();
    // Seating needs at least two tiles. With fewer, or without a layout, the body is only hidden
    // and keeps its earlier parameters.
    if (m.layout && shown.size() >= 2) {
        LayoutPickerBody::Params p;
        // persons follows the order of everyone, so it stays the same when tiles swap seats; the
        // seats themselves are given by p.order.
        for (const auto& t : m.everyone)
            if (shown.contains(t.id))
                p.persons << ArrangePerson{t.id, m.nameOf(t.id), t.id == m.myUserId};
        p.layouts = StageLayouts::forCount(int(shown.size()));
        p.layout = *m.layout;
        p.order = shown;
        p.corner = s.screenView().corner;
        // Layout and seat order are stored together in one change of the view. The sheet stays
        // open unless close is true.
        p.onChoose = [self, finish](const QString& id, const QList<qint64>& order, bool close) {
            if (!self || !self->m_session) return;
            screen_view::choose(*self->m_session, order, id);
            if (close) finish();
        };
        p.onCorner = [self](PipCorner corner) {
            if (!self || !self->m_session) return;
            // The view is read again at the time of the call, so that a change made since the last
            // refresh is not overwritten with older values.
            ScreenView view = self->m_session->screenView();
            view.corner = corner;
            self->m_session->setScreenView(view);
        };
        p.onDone = finish;
        m_body->set(std::move(p));
        m_body->show();
    } else {
        m_body->hide();
    }

    // The legend by tile id, updated in place and kept in everyone's order.
    QList<qint64> order;
    for (const auto& t : m.everyone)
        order << t.id;
    // erase() already returns the next entry, so the step forward is only for entries that stay.
    // From here until the order is rebuilt below, m_itemOrder can name ids that no longer have an
    // item.
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (!order.contains(it.key())) {
            delete it.value();
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
    for (qint64 id : order) {
        // operator[] adds a null entry for a new id, which is the sign to create its widget. The
        // reference holds only until the hash next grows, so it must not be kept past this turn of
        // the loop.
        ScreenLegendItem*& item = m_items[id];
        if (!item) {
            item = new ScreenLegendItem(m_legend);
            item->setObjectName(QStringLiteral("screen-show-") + (id == StagePerson::kScreenId
                                                                      ? QStringLiteral("screen")
                                                                      : QString::number(id)));
            // An item keeps its id for life, so the handler can capture it, unlike the cards
            // above, which are reused by position.
            connect(item, &ScreenLegendItem::clicked, this, [this, id] {
                if (m_session) screen_view::toggle(*m_session, id);
            });
        }
        item->set(m.colorOf(id), m.nameOf(id), shown.contains(id));
    }
    // The layout is refilled only when the ids or their order changed. Deleting what takeAt()
    // returns frees the layout item, not the widget, which stays a child of m_legend and is added
    // again in its new place.
    if (order != m_itemOrder) {
        auto* flow = m_legend->layout();
        while (flow->count() > 0)
            delete flow->takeAt(0);
        for (qint64 id : order)
            flow->addWidget(m_items.value(id));
        m_itemOrder = order;
    }
}

QCoro::Task<> showScreenLayoutPicker(QWidget* context, LiveSession& session) {
    // Held weakly because the builder and the open sheet can both outlast the session.
    QPointer<LiveSession> s(&session);
    auto builder = [s]() -> QWidget* {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("screen-layout-sheet"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // At most 88 percent of the usable screen height, so 880 of 1000; longer content scrolls.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            scroll->setMaximumHeight(int(screen->availableGeometry().height() * 0.88));
        // With the session already gone the sheet opens empty, since the picker needs a live
        // session to be built.
        if (!s) return scroll;
        QPointer<QScrollArea> holder(scroll);
        auto* picker = new ScreenLayoutPicker(*s, [holder] {
            if (holder) closeSheet<bool>(holder, true);
        });
        scroll->setWidget(picker);
        // The picker is the context object, so the connection ends when the picker is deleted
        // together with scroll, which owns it through setWidget().
        QObject::connect(s.data(), &LiveSession::changed, picker, &ScreenLayoutPicker::refresh);
        return scroll;
    };
    co_await showSheet<bool>(context, builder, {.isScrollControlled = true});
}

} // namespace quorvane
