/*
 * Provides the titles, status words, cards and rows used to show groups and supergroups, and opens
 * the sheet with a group's supergroup state. GogCard holds the tap action and draws the frame;
 * GogRow adds icon, texts and chevron to it, and SplitRow wraps one such row for the tiers that
 * can use it. showGroupGogSheet() first loads the state, then opens the sheet if the page is still
 * visible.
 */
#include "gog_controls.h"

#include "core/failure.h"
#include "core/route_path.h"
#include "core/session.h"
#include "features/gog/gog_api.h"
#include "features/groups/groups_service.h"
#include "features/groups/tier_label.h"
#include "gog_sheet.h"
#include "ui/kit/card_fill.h"
#include "ui/kit/icons.h"
#include "ui/kit/sheet.h"
#include "ui/kit/symbol.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvane {

QString groupTitle(const QString& name) {
    return name + QStringLiteral(" – grup");
}

// "Nord" at level 2 becomes "Nord – supergrup nivel 2".
QString gogTitle(const QString& name, qint64 level) {
    return name + QStringLiteral(" – supergrup nivel ") + QString::number(level);
}

QString gogTierWord(GroupTier tier) {
    return tierLabel(tier);
}

QString gogStatusWord(GogSessionStatus status) {
    switch (status) {
    case GogSessionStatus::open:
        return QStringLiteral("la vot");
    case GogSessionStatus::passed:
        return QStringLiteral("a trecut");
    case GogSessionStatus::rejected:
        return QStringLiteral("respins");
    case GogSessionStatus::expired:
        return QStringLiteral("expirat");
    case GogSessionStatus::cancelled:
        return QStringLiteral("anulat");
    default:
        // An unknown status, such as one the client has no name for, yields an empty text.
        return QString();
    }
}

// A list of accepted tiers: any other value, GroupTier::unknown included, answers false, and
// SplitRow then stays hidden.
bool formsSupergroups(GroupTier tier) {
    return tier == GroupTier::primary || tier == GroupTier::secondary ||
           tier == GroupTier::tertiary || tier == GroupTier::quaternary;
}

// Returns a label without a parent, which the caller must add to a layout. An empty key leaves the
// object name unset.
QLabel* gogLabel(const QString& text, QRgb rgb, const QString& key) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    if (!key.isEmpty()) label->setObjectName(key);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(rgb));
    label->setPalette(pal);
    return label;
}

// An empty action makes a plain card: no hand cursor, no hover handling, and tap() does nothing.
GogCard::GogCard(const QString& key, std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), m_onTap(std::move(onTap)) {
    if (!key.isEmpty()) setObjectName(key);
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint the card when the pointer enters or leaves, so paintEvent() can choose
        // the fill anew.
        setAttribute(Qt::WA_Hover);
    }
}

void GogCard::tap() {
    if (m_onTap) m_onTap();
}

void GogCard::setOnTap(std::function<void()> onTap) {
    m_onTap = std::move(onTap);
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void GogCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Palette::of(Palette::border));
    // Only a card with an action gets its fill from cardFill(); a plain one stays white.
    p.setBrush(m_onTap ? cardFill(this, Palette::white) : Palette::of(Palette::white));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

void GogCard::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the card cancels the tap, as with an ordinary button, and other mouse
    // buttons are ignored.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // The action may close the page that holds the card.
        QPointer<GogCard> self(this);
        tap();
        // If the action destroyed the card, the base handler below would run on a dead object.
        if (!self) return;
    }
    QFrame::mouseReleaseEvent(event);
}

GogRow::GogRow(const QString& icon, QRgb colour, const QString& title, const QString& subtitle,
               std::function<void()> action, const QString& key, QWidget* parent)
    : GogCard(key, std::move(action), parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 10, 10);
    row->setSpacing(12);
    auto* mark = new QLabel;
    setSymbol(mark, icon, Palette::of(colour), 20);
    mark->setAlignment(Qt::AlignCenter);
    mark->setFixedSize(36, 36);
    QColor tint = Palette::of(colour);
    // Alpha 36 of 255 is about 14 percent, a pale version of the icon's colour. HexArgb below
    // keeps that alpha in the style sheet; the plain name() would drop it. The 18px radius is half
    // of the 36px side, which makes the mark a circle.
    tint.setAlpha(36);
    mark->setStyleSheet(QStringLiteral("background: %1; border-radius: 18px; color: %2;")
                            .arg(tint.name(QColor::HexArgb), Palette::of(colour).name()));
    mark->setFont(kitFont(1, QFont::Bold));
    row->addWidget(mark);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* t = new QLabel(title);
    t->setObjectName(QStringLiteral("row-title"));
    t->setFont(kitFont(0, QFont::Bold));
    texts->addWidget(t);
    m_title = t;
    auto* sub = gogLabel(subtitle, Palette::muted, QStringLiteral("row-subtitle"));
    m_subtitle = sub;
    // gogLabel() turns wrapping on; here the subtitle stays on one line. With the ignored width
    // policy and a minimum of 1, a long subtitle is cut at the row's edge instead of widening the
    // row.
    sub->setWordWrap(false);
    sub->setMinimumWidth(1);
    sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    auto* chevron = new QLabel;
    chevron->setPixmap(Icons::chevronRight(Palette::of(Palette::muted)).pixmap(18, 18));
    row->addWidget(chevron);
}

GogRow::GogRow(const MenuEntry& entry, QWidget* parent)
    : GogRow(entry.badge, entry.accent, entry.title, entry.subtitle, entry.onTap, entry.key,
             parent) {}

// Replaces the texts and the action only. Badge, accent and key stay as built, so an entry that
// differs in those needs a new row.
void GogRow::set(const MenuEntry& entry) {
    m_title->setText(entry.title);
    m_subtitle->setText(entry.subtitle);
    setOnTap(entry.onTap);
}

GogMenuButton::GogMenuButton(bool supergroup, std::function<void()> action, const QString& key,
                             QWidget* parent)
    : QToolButton(parent) {
    setObjectName(key);
    setToolTip(supergroup ? QStringLiteral("Meniul supergrupului")
                          : QStringLiteral("Meniul grupului"));
    // The visible text is just an arrow, so the tooltip also serves as the name for screen
    // readers.
    setAccessibleName(toolTip());
    setText(QStringLiteral("➜"));
    setAutoRaise(true);
    setFixedSize(32, 32);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QToolButton { border-radius: 16px; background: #EEF0FF; "
                                 "color: #6366F1; font-weight: bold; }"));
    // The action moves into the connection and lives as long as the button; it cannot be replaced
    // later.
    connect(this, &QToolButton::clicked, this, [action = std::move(action)] {
        if (action) action();
    });
}

SplitRow::SplitRow(const GroupDetail& detail, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("group-split-holder"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!formsSupergroups(detail.group.tier)) {
        // Hidden, so the menu's layout leaves no gap for it either.
        setFixedSize(0, 0);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        hide();
        return;
    }
    // Built now and captured by value, so the row does not depend on the GroupDetail after
    // construction.
    const QString location = RoutePath("/groups")
                                 .id(detail.group.id)
                                 .add("votes/new")
                                 .query("kind", "groupDecision")
                                 .query("sub", "split");
    layout->addWidget(new GogRow(
        QStringLiteral("⑂"), Palette::green, QStringLiteral("Grup nou din acest grup"),
        QStringLiteral("Se propune și se votează: pleacă cei care votează „Plec”"),
        [this, location] {
            // The router is looked up at the tap, when the row already sits in its page; without
            // one the tap does nothing.
            if (Router* r = Router::forNavigation(this)) r->push(location);
        },
        QStringLiteral("group-split")));
}

QCoro::Task<> showGroupGogSheet(QWidget* context, Session& session, GroupsService& groups,
                                QString groupId, bool fromGog) {
    // The page, session and service may all go away during the request. The references are
    // therefore turned into QPointers before the first wait and tested after it.
    QPointer<QWidget> ctx(context);
    QPointer<Session> sess(&session);
    QPointer<GroupsService> service(&groups);
    std::optional<GroupGog> state;
    try {
        // The client is local to the try block and stays alive in the coroutine until the reply is
        // in.
        GogApi client(session.api());
        state = co_await client.groupGog(groupId);
    } catch (const std::exception& e) {
        // A failure is shown only while the page is visible; either way no sheet opens.
        if (ctx && ctx->isVisible()) showToast(ctx, failureText(e));
        co_return;
    }
    // The user left the page meanwhile: nothing to open it over.
    if (!ctx || !ctx->isVisible() || !sess || !service) co_return;
    // Built apart from the wait: g++ 12 mishandles temporaries inside co_await.
    std::function<QWidget*()> builder = [sess, service, groupId, st = *state,
                                         fromGog]() -> QWidget* {
        // Tested again because the builder runs inside openSheet(), apart from the check above. It
        // holds its own copy of the loaded state.
        if (!sess || !service) return nullptr;
        return new GogSheet(*sess, *service, groupId, st, fromGog);
    };
    Sheet::Options options;
    options.isScrollControlled = true;
    co_await openSheet(ctx, std::move(builder), options);
}

} // namespace quorvane
