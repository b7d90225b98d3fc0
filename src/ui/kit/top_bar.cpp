/*
 * Builds a page's top row and keeps it in step with the navigation hooks found from its place in
 * the widget tree. The constructor creates just the controls asked for, so the button pointers may
 * stay null; the title always exists. Each showing looks the hooks up again, and their readiness
 * then decides whether the home and group buttons are visible. Taps go to the caller's callbacks
 * or to the hooks.
 */
#include "top_bar.h"

#include "core/route_path.h"
#include "elided_label.h"
#include "icon_button.h"
#include "icons.h"
#include "navigation_hooks.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace quorvane {

TopBar::TopBar(Args args, QWidget* parent)
    : QWidget(parent), m_onTitleTap(std::move(args.onTitleTap)), m_onBack(std::move(args.onBack)),
      m_showHome(args.showHome), m_groupId(std::move(args.groupId)) {
    setObjectName(QStringLiteral("top-bar"));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 1);
    row->setSpacing(8);

    const QColor ink = Palette::of(Palette::text);
    if (args.showBack) {
        m_back = new IconButton(QStringLiteral("back"), QStringLiteral("Înapoi"), Icons::back(ink),
                                this);
        connect(m_back, &QToolButton::clicked, this, &TopBar::goBack);
        row->addWidget(m_back);
    }
    // Built even when navigation is not ready; followReadiness() hides it until then. The click
    // looks the hooks up anew, so it reaches those of the bar's current place.
    if (m_showHome) {
        m_home = new IconButton(QStringLiteral("top-home"), QStringLiteral("Acasă"),
                                Icons::home(ink), this);
        connect(m_home, &QToolButton::clicked, this,
                [this] { NavigationHooks::of(this).goTo(QStringLiteral("/home")); });
        row->addWidget(m_home);
    }
    // Tests the member because args.groupId was moved from in the initializer list.
    if (m_groupId) {
        m_group = new IconButton(QStringLiteral("top-group"), QStringLiteral("Grup"),
                                 Icons::people(ink), this);
        connect(m_group, &QToolButton::clicked, this,
                [this] { NavigationHooks::of(this).goTo(RoutePath("/groups").id(*m_groupId)); });
        row->addWidget(m_group);
    }

    m_title = new ElidedLabel(args.title, this);
    m_title->setObjectName(QStringLiteral("top-title"));
    m_title->setFont(kitFont(2, QFont::Bold));
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, ink);
    m_title->setPalette(pal);
    if (m_onTitleTap) m_title->setCursor(Qt::PointingHandCursor);
    connect(m_title, &ElidedLabel::clicked, this, [this] {
        if (m_onTitleTap) m_onTitleTap();
    });
    row->addSpacing(4);
    // The stretch of 1 gives the title all spare width, which pushes a trailing view to the right
    // edge.
    row->addWidget(m_title, 1);

    if (args.trailing) row->addWidget(args.trailing);

    followHooks();
}

void TopBar::followHooks() {
    // The bar is built before it is placed: the router's hooks are known once it shows.
    NavigationHooks* hooks = &NavigationHooks::of(this);
    if (hooks != m_hooks) {
        // Without this, hooks the bar has moved away from would go on driving its buttons.
        disconnect(m_readyLink);
        m_hooks = hooks;
        m_readyLink =
            connect(hooks, &NavigationHooks::readyChanged, this, &TopBar::followReadiness);
    }
    // Runs even when the hooks are unchanged, since the signal reports later changes and not the
    // current state.
    followReadiness();
}

void TopBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // At 820 wide each side gets 12 + 150 = 162, leaving 496 for the row, as in a bar of exactly
    // 520. Narrower bars keep the plain 12.
    const int side = 12 + qMax(0, (width() - rowWidth) / 2);
    layout()->setContentsMargins(side, 0, side, 1);
}

void TopBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followHooks();
}

QString TopBar::title() const {
    return m_title->text();
}

void TopBar::setTitle(const QString& title) {
    m_title->setText(title);
}

void TopBar::followReadiness() {
    const bool ready = NavigationHooks::of(this).ready();
    if (m_home) m_home->setVisible(ready);
    if (m_group) m_group->setVisible(ready);
}

void TopBar::goBack() {
    if (m_onBack) {
        m_onBack();
        return;
    }
    NavigationHooks::of(this).backFrom(this);
}

void TopBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Palette::of(Palette::white));
    // Fills the bottom pixel line, which the layout's bottom margin of 1 keeps free of controls.
    p.fillRect(QRect(0, height() - 1, width(), 1), Palette::of(Palette::topRule));
}

} // namespace quorvane
