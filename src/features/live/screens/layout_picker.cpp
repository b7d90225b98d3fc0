/*
 * Lets the user choose how the people on a live stage are arranged, and sends each choice to the
 * session. layoutPickerParams() takes a snapshot of the session, set() stores it, and build()
 * makes the whole content anew from it. A tap goes through choose() or a corner button to a
 * callback that changes the session; the session's notice then brings a fresh snapshot back into
 * set(). Since that can happen while a click is still being handled, callbacks are copied before
 * they are called and old content is deleted later. Only the picked person and the built width are
 * kept outside the snapshot.
 */
#include "layout_picker.h"

#include "layout_thumb.h"
#include "stage_grid.h"

#include "live/live_session.h"
#include "ui/kit/sheet.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Cuts at the first grapheme rather than the first code unit, so an "e" followed by a combining
// accent keeps the accent: the boundary is at 2 and both units are taken. The fallback of 1
// applies when the finder reports no boundary.
QString firstCharacterUpper(const QString& name) {
    if (name.isEmpty()) return name;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = f.toNextBoundary();
    return name.left(end > 0 ? end : 1).toUpper();
}

QLabel* title(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

LayoutPickerBody::LayoutPickerBody(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    // The left and right margins, 12 each, are the 24 that build() takes off the width; change
    // them together.
    column->setContentsMargins(12, 8, 12, 12);
}

// Replaces the callbacks too, so code running inside one must not rely on m_params staying the
// same. m_picked is left alone, which lets a half-finished move survive a notice from the session.
void LayoutPickerBody::set(Params params) {
    m_params = std::move(params);
    build();
}

// Thumbnail sizes are fixed numbers worked out from the width, so a new width needs new content. A
// change of height alone does not, and the remembered width avoids a second build for the same
// one.
void LayoutPickerBody::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (width() != m_builtWidth) build();
}

// The colour goes by position in persons, not by seat, so a person has one colour in the legend
// and in all thumbnails. It repeats after ten: index 10 gets the colour of index 0. An id not
// found gets the last colour, which index 9 has as well.
QColor LayoutPickerBody::colorOf(qint64 id) const {
    for (qsizetype i = 0; i < m_params.persons.size(); ++i)
        if (m_params.persons[i].id == id) return QColor::fromRgba(kPalette[i % 10]);
    return QColor::fromRgba(kPalette[9]);
}

// Worded to end the sentence in hint(), hence "căsuța ta" for the viewer instead of the name; an
// unknown id gives an empty string.
QString LayoutPickerBody::nameOf(qint64 id) const {
    for (const auto& p : m_params.persons)
        if (p.id == id) return p.me ? QStringLiteral("căsuța ta") : p.name;
    return {};
}

// The viewer's entry is shown whole, because layoutPickerParams() names it "Eu"; the others are
// cut to one capital.
QString LayoutPickerBody::initialOf(qint64 id) const {
    for (const auto& p : m_params.persons)
        if (p.id == id) return p.me ? p.name : firstCharacterUpper(p.name);
    return QStringLiteral("?");
}

QString LayoutPickerBody::hint() const {
    if (!m_picked)
        return QStringLiteral("Apasă pe un om (sus, pe numele lui, sau aici, în căsuța lui), apoi "
                              "pe locul unde vrei să stea. Cel care era acolo îi ia locul.");
    return QStringLiteral("Acum apasă pe locul unde vrei să stea ") + nameOf(*m_picked) +
           QStringLiteral(".");
}

// An empty pick equals no id, so the first tap on 7 picks 7, a second tap on 7 clears it, and a
// tap on 9 instead moves the pick to 9. The rebuild is what shows it in the legend, the plan and
// the hint.
void LayoutPickerBody::tapPerson(qint64 id) {
    if (m_picked == id)
        m_picked.reset();
    else
        m_picked = id;
    build();
}

// With the order 5, 8, 9 and 5 picked, a tap on seat 2 finds 9 there and asks for 5 to be moved to
// seat 2. A tap on seat 0 finds 5 itself and clears the pick; with nothing picked, the tap picks
// whoever sits there.
void LayoutPickerBody::tapCell(int seat) {
    if (seat < 0 || seat >= m_params.order.size()) return;
    const qint64 id = m_params.order[seat];
    if (m_picked && *m_picked != id) {
        // The pick is copied out, then cleared and redrawn before the choice goes out, so content
        // built by the session's notice no longer shows it. The picker stays open for further
        // moves.
        const qint64 picked = *m_picked;
        m_picked.reset();
        build();
        choose(m_params.layout.id, StageArrange::moved(m_params.order, picked, seat), false);
        return;
    }
    tapPerson(id);
}

void LayoutPickerBody::choose(const QString& id, const QList<qint64>& order, bool close) {
    // Copies: the choice makes the session notify, which shows new content here.
    auto onChoose = m_params.onChoose;
    // Both arguments may refer into m_params, as tapCell() passes the layout's id from there, and
    // set() overwrites it during the call.
    if (onChoose) onChoose(QString(id), QList<qint64>(order), close);
}

// Rebuilds everything below the body's own layout. Hiding takes the old content out of view and
// out of the layout's reckoning at once, though it lives until the event loop deletes it.
void LayoutPickerBody::build() {
    // The old content may hold the widget whose click got us here.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_builtWidth = width();
    // A body 400 wide leaves 376. Below 264 the value stays at 240, so the sizes derived from it
    // do not shrink further.
    const int W = std::max(240, width() - 24);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("layout-body"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    const auto n = m_params.persons.size();
    auto* count =
        title(QStringLiteral("Ecranul: %1 %2").arg(n).arg(n == 1 ? "om" : "oameni"), content);
    count->setObjectName(QStringLiteral("layout-header"));
    header->addWidget(count, 1);
    auto* done = new QPushButton(QStringLiteral("Gata"), content);
    done->setObjectName(QStringLiteral("layout-done"));
    connect(done, &QPushButton::clicked, this, [this] {
        // A copy: the call may show new content and replace the callbacks.
        if (auto done = m_params.onDone) done();
    });
    header->addWidget(done);
    column->addLayout(header);
    column->addWidget(legend());
    // One or two people have so few seatings that each is offered as its own thumbnail; from three
    // on, the shape and the seats are chosen separately.
    column->addWidget(n < 3 ? pairs(W) : shapesAndPlaces(W));
    // The corner matters only to layouts with small pictures, so the row is left out when none is
    // on offer.
    if (std::any_of(m_params.layouts.begin(), m_params.layouts.end(), StageLayouts::isPip))
        column->addWidget(corners());
    column->addStretch(1);
    layout()->addWidget(content);
    content->show(); // made after the body may already be shown
    m_content = content;
}

QWidget* LayoutPickerBody::legend() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // With fewer than three people there is no seating plan to move anyone in, so the chips serve
    // only as a colour key.
    const bool reacts = m_params.persons.size() >= 3;
    for (const auto& p : m_params.persons) {
        auto* chip = new QPushButton(p.name, box);
        chip->setObjectName(QStringLiteral("layout-person-%1").arg(p.id));
        const bool picked = m_picked == p.id;
        chip->setProperty("picked", picked);
        chip->setStyleSheet(
            picked ? QStringLiteral("background:#111827;color:white;")
                   : QStringLiteral("border-left:6px solid %1;").arg(colorOf(p.id).name()));
        if (reacts)
            connect(chip, &QPushButton::clicked, this, [this, id = p.id] { tapPerson(id); });
        row->addWidget(chip);
    }
    row->addStretch(1);
    return box;
}

// Shows every layout once per seating, so a single tap settles both and closes the picker.
QWidget* LayoutPickerBody::pairs(int W) {
    QList<qint64> ids;
    for (const auto& p : m_params.persons)
        ids.push_back(p.id);
    const auto seatings = StageArrange::pairOrders(ids);
    const int k = int(seatings.size());
    // Three groups of k thumbnails share a row: 24 is the two gaps between groups, and 12 more is
    // kept back for each further thumbnail in a group. With W = 376 and k = 2 this gives 340 / 6 =
    // 56.
    const int t = std::max(16, (W - 24 - 12 * (k - 1)) / (3 * k));
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    auto color = [this](qint64 id) { return colorOf(id); };
    for (int i = 0; i < m_params.layouts.size(); ++i) {
        const auto& l = m_params.layouts[i];
        auto* group = new QWidget(box);
        auto* col = new QVBoxLayout(group);
        col->setContentsMargins(0, 0, 0, 0);
        auto* thumbs = new QHBoxLayout;
        thumbs->setSpacing(4);
        for (int c = 0; c < k; ++c) {
            LayoutThumb::Params tp{l, seatings[c], m_params.corner, color, double(t)};
            // The same layout appears with each seating, so both the id and the order have to
            // match for one to be marked.
            tp.selected = l.id == m_params.layout.id && seatings[c] == m_params.order;
            tp.onTap = [this, id = l.id, seating = seatings[c]] { choose(id, seating, true); };
            auto* thumb = new LayoutThumb(tp, group);
            thumb->setObjectName(QStringLiteral("layout-%1-%2").arg(l.id).arg(c));
            thumbs->addWidget(thumb);
        }
        col->addLayout(thumbs);
        auto* name = new QLabel(l.name, group);
        name->setAlignment(Qt::AlignHCenter);
        name->setWordWrap(true);
        // Room for two lines of text, so a long name cannot stretch its row of the grid.
        name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
        col->addWidget(name);
        grid->addWidget(group, i / 3, i % 3, Qt::AlignTop | Qt::AlignLeft);
    }
    return box;
}

QWidget* LayoutPickerBody::shapesAndPlaces(int W) {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(title(QStringLiteral("Forma ecranului"), box));
    auto* shapes = new QGridLayout;
    shapes->setSpacing(12);
    // Five in a row with four gaps of 12: W = 376 gives 328 / 5 = 65.
    const int t = std::max(16, (W - 48) / 5);
    auto color = [this](qint64 id) { return colorOf(id); };
    for (int i = 0; i < m_params.layouts.size(); ++i) {
        const auto& l = m_params.layouts[i];
        LayoutThumb::Params tp{l, m_params.order, m_params.corner, color, double(t)};
        tp.selected = l.id == m_params.layout.id;
        // The order is read at the time of the tap, so a new shape keeps the current seating. The
        // picker stays open, as the plan below may be wanted next.
        tp.onTap = [this, id = l.id] { choose(id, m_params.order, false); };
        auto* thumb = new LayoutThumb(tp, box);
        thumb->setObjectName(QStringLiteral("layout-%1").arg(l.id));
        thumb->setAccessibleName(l.name);
        shapes->addWidget(thumb, i / 5, i % 5, Qt::AlignLeft);
    }
    col->addLayout(shapes);
    col->addWidget(title(QStringLiteral("Cine unde stă"), box));
    auto* row = new QHBoxLayout;
    // The plan takes 42% of the width, 157 for W = 376, and leaves the rest to the hint. Unlike
    // the thumbnails above it has onCell instead of onTap, so a tap is reported by seat.
    LayoutThumb::Params tp{m_params.layout, m_params.order, m_params.corner, color,
                           std::floor(0.42 * W)};
    tp.initialOf = [this](qint64 id) { return initialOf(id); };
    tp.picked = m_picked;
    tp.onCell = [this](int seat) { tapCell(seat); };
    auto* places = new LayoutThumb(tp, box);
    places->setObjectName(QStringLiteral("layout-places"));
    row->addWidget(places, 0, Qt::AlignTop);
    auto* hintLabel = new QLabel(hint(), box);
    hintLabel->setObjectName(QStringLiteral("layout-hint"));
    hintLabel->setWordWrap(true);
    row->addWidget(hintLabel, 1, Qt::AlignTop);
    col->addLayout(row);
    return box;
}

QWidget* LayoutPickerBody::corners() {
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new QLabel(QStringLiteral("Colțul în care stau cei mici:"), box));
    auto* row = new QHBoxLayout;
    for (PipCorner c :
         {PipCorner::topLeft, PipCorner::topRight, PipCorner::bottomLeft, PipCorner::bottomRight}) {
        auto* b = new QPushButton(box);
        b->setObjectName(QStringLiteral("layout-corner-") + pip_corner::name(c));
        b->setAccessibleName(pip_corner::name(c));
        b->setFixedSize(36, 44);
        // The gradient starts at the button's own corner and runs to the opposite one: topLeft
        // goes from 0,0 to 1,1 and bottomRight from 1,1 to 0,0. The stops at 0.25 and 0.26 make
        // the edge of the mark sharp.
        const bool left = c == PipCorner::topLeft || c == PipCorner::bottomLeft;
        const bool top = c == PipCorner::topLeft || c == PipCorner::topRight;
        const bool current = c == m_params.corner;
        b->setProperty("current", current);
        // A portrait frame with a white mark in its own corner.
        b->setStyleSheet(
            QStringLiteral("QPushButton{background:qlineargradient(x1:%1,y1:%2,x2:%3,y2:%4,"
                           "stop:0 white,stop:0.25 white,stop:0.26 #1f2937,stop:1 #1f2937);"
                           "border:%5;border-radius:4px;}")
                .arg(left ? 0 : 1)
                .arg(top ? 0 : 1)
                .arg(left ? 1 : 0)
                .arg(top ? 1 : 0)
                .arg(current ? QStringLiteral("2px solid #EE3D6C") : QStringLiteral("none")));
        connect(b, &QPushButton::clicked, this, [this, c] {
            if (auto corner = m_params.onCorner) corner(c);
        });
        row->addWidget(b);
    }
    row->addStretch(1);
    col->addLayout(row);
    return box;
}

std::optional<LayoutPickerBody::Params> layoutPickerParams(LiveSession& session,
                                                           std::function<void()> close) {
    const auto facts = stageFactsOf(session);
    const auto people = stagePeople(facts);
    const int n = int(people.size());
    const auto layout = session.layoutFor(n);
    // Without a layout for this number of people there is nothing to choose from; the caller hides
    // the body then.
    if (!layout) return std::nullopt;
    LayoutPickerBody::Params p;
    const auto natural = stageNatural(facts);
    // The viewer goes first, the others keep their natural order: 4, 7, 9 with viewer 7 becomes 7,
    // 4, 9. A viewer who is not on stage adds no "Eu" entry.
    for (const auto& person : natural)
        if (person.id == facts.myUserId) {
            p.persons.push_back({person.id, QStringLiteral("Eu"), true});
            break;
        }
    for (const auto& person : natural)
        if (person.id != facts.myUserId) p.persons.push_back({person.id, person.name, false});
    p.layouts = StageLayouts::forCount(n);
    p.layout = *layout;
    // Seat order, unlike persons: the id at index i sits in cell i of the layout.
    for (const auto& person : people)
        p.order.push_back(person.id);
    p.corner = session.pipCorner();
    QPointer<LiveSession> s(&session);
    // The change can bring new params into the body before close() is reached; the copy that
    // LayoutPickerBody::choose() calls keeps this closure and its captures alive until then.
    p.onChoose = [s, close](const QString& id, const QList<qint64>& order, bool closing) {
        if (s) s->setLayout(id, order);
        if (closing && close) close();
    };
    p.onCorner = [s](PipCorner c) {
        if (s) s->setPipCorner(c);
    };
    p.onDone = close;
    return p;
}

QCoro::Task<> showLayoutPicker(QWidget* context, LiveSession& session) {
    QPointer<LiveSession> s(&session);
    auto builder = [s]() -> QWidget* {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("layout-picker"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* body = new LayoutPickerBody;
        scroll->setWidget(body);
        // Taller content scrolls: on a screen with 1000 available, the sheet's content stops at
        // 880.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            scroll->setMaximumHeight(int(screen->availableGeometry().height() * 0.88));
        QPointer<LayoutPickerBody> b(body);
        auto refresh = [s, b] {
            if (!s || !b) return;
            auto close = [b] {
                if (b) closeSheet<bool>(b, true);
            };
            auto params = layoutPickerParams(*s, close);
            // When the stage has no layout for now, the body is hidden but the sheet stays open,
            // and a later notice can fill and show it again.
            b->setVisible(params.has_value());
            if (params) b->set(std::move(*params));
        };
        // With the body as context, the connection ends when the body is deleted. The call below
        // supplies the first content, since no notice need come on opening.
        if (s) QObject::connect(s.data(), &LiveSession::changed, body, refresh);
        refresh();
        return scroll;
    };
    co_await showSheet<bool>(context, builder, {.isScrollControlled = true});
}

} // namespace quorvane
