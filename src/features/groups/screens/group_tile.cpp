/*
 * Draws one group as a clickable card whose content is fixed at construction, except for the
 * online count. The constructor lays out avatar, texts and chevron, then calls setOnline(), which
 * adds, updates or removes the dot and number just before the chevron. That relies on the chevron
 * being the last item of the row. A left click released inside the card goes through open() to the
 * group's page.
 */
#include "group_tile.h"

#include "core/counted.h"
#include "core/route_path.h"
#include "features/controls/group_texts.h"
#include "features/groups/tier_label.h"
#include "ui/kit/card_fill.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvane {

namespace {

class Avatar final : public QWidget {
public:
    Avatar(QString letter, QWidget* parent) : QWidget(parent), m_letter(std::move(letter)) {
        setFixedSize(40, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xEE, 0xF0, 0xFF));
        p.drawEllipse(rect());
        p.setPen(Palette::of(Palette::indigo));
        p.setFont(kitFont(2, QFont::Bold));
        p.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    QString m_letter;
};

class OnlineDot final : public QWidget {
public:
    explicit OnlineDot(QWidget* parent) : QWidget(parent) { setFixedSize(8, 8); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::of(Palette::green));
        p.drawEllipse(rect());
    }
};

// Sets the colour through the palette and wraps by default; the online count turns wrapping off
// again.
QLabel* coloured(const QString& text, QRgb rgb, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(rgb));
    label->setPalette(pal);
    label->setWordWrap(true);
    return label;
}

} // namespace

GroupTile::GroupTile(GroupView membership, int online, std::optional<QString> key, QWidget* parent)
    : QFrame(parent), m_membership(std::move(membership)), m_online(online) {
    // Reads the member, because the parameter has already been moved from.
    const Group& g = m_membership.group;
    // Without a key the group's id makes the name: id "7" gives "group-7". A caller that passes a
    // key replaces the whole name.
    setObjectName(key.value_or(QStringLiteral("group-") + g.id));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 10, 10);
    row->setSpacing(12);
    // A nameless group still gets a round mark.
    const QString letter =
        g.name.trimmed().isEmpty() ? QStringLiteral("·") : g.name.trimmed().left(1).toUpper();
    row->addWidget(new Avatar(letter, this), 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QLabel(g.name, this);
    name->setObjectName(QStringLiteral("group-row-name"));
    name->setFont(kitFont(1, QFont::Bold));
    name->setWordWrap(true);
    texts->addWidget(name);
    // The leader suffix is added only for the user's own role, so the same group can read
    // differently for two users.
    QString line = tierLabel(g.tier) + QStringLiteral(" · ") + g.kind + QStringLiteral(" · ") +
                   memberCount(g.memberCount);
    if (m_membership.myRole == MemberRole::leader) line += QStringLiteral(" · lider grup");
    auto* facts = coloured(line, Palette::muted, this);
    facts->setObjectName(QStringLiteral("group-row-facts"));
    texts->addWidget(facts);
    if (g.geo) {
        auto* place = coloured(groupPlaceShort(*g.geo), 0xFF2F6FED, this);
        place->setObjectName(QStringLiteral("group-row-place-") + g.id);
        texts->addWidget(place);
    }
    // The waiting line is decided once, here; setOnline() does not touch it, so a changed role
    // needs a new tile.
    if (m_membership.myRole == MemberRole::pending) {
        auto* pending = coloured(pendingText(m_membership.vote), 0xFFF59E0B, this);
        pending->setObjectName(QStringLiteral("group-row-pending"));
        pending->setFont(kitFont(0, QFont::Bold));
        texts->addWidget(pending);
    }
    row->addLayout(texts, 1);

    auto* chevron = new QLabel(this);
    chevron->setPixmap(Icons::chevronRight(Palette::of(Palette::muted)).pixmap(18, 18));
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    m_row = row;
    // Has to come last: setOnline() uses m_row and counts on the chevron already being in it.
    setOnline(m_online);
}

void GroupTile::setOnline(int online) {
    m_online = online;
    if (online <= 0) {
        // Deleting a widget also takes it out of the layout, and the QPointers become null.
        // Repeating this with nothing shown is harmless, and a later positive count builds both
        // again.
        delete m_dot;
        delete m_count;
        return;
    }
    if (!m_count) {
        // Before the chevron.
        const int at = m_row->count() - 1;
        m_dot = new OnlineDot(this);
        m_row->insertWidget(at, m_dot, 0, Qt::AlignVCenter);
        m_count = coloured(QString(), Palette::green, this);
        m_count->setObjectName(QStringLiteral("group-row-online"));
        m_count->setWordWrap(false);
        m_row->insertWidget(at + 1, m_count, 0, Qt::AlignVCenter);
    }
    // Reached for new and existing labels alike, so a change from 3 to 5 only replaces the text.
    m_count->setText(QString::number(online));
}

void GroupTile::open() {
    if (Router* r = Router::forNavigation(this))
        r->push(RoutePath("/groups").id(m_membership.group.id));
}

void GroupTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Palette::of(Palette::border));
    p.setBrush(cardFill(this, Palette::white));
    // The half pixel inset keeps the one pixel outline fully inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

void GroupTile::mouseReleaseEvent(QMouseEvent* event) {
    // A press dragged off the card and released outside does not open the group.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) open();
    QFrame::mouseReleaseEvent(event);
}

} // namespace quorvane
