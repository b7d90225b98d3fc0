/*
 * Shows the place page with a top bar and a placeholder text, and carries its result back to
 * whoever opened it. openMyLocation() pushes the page and waits; close() pops it with a bool,
 * which travels through the router as a std::any and is unpacked when the wait ends.
 */
#include "loc_validare_page.h"

#include "ui/kit/phone_body.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"
#include "ui/router/page_history.h"
#include "ui/router/route_page.h"
#include "ui/router/router.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

LocValidarePage::LocValidarePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loc-validare"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Palette::of(Palette::page));
    setPalette(pal);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TopBar({.title = QStringLiteral("Locația mea"),
                                  .showBack = true,
                                  .onBack = [this] { close(m_changed); },
                                  .showHome = true},
                                 this));

    auto* soon = new QLabel(QStringLiteral("în curând"));
    soon->setObjectName(QStringLiteral("placeholder-text"));
    soon->setAlignment(Qt::AlignCenter);
    soon->setFont(kitFont(2, QFont::DemiBold));
    QPalette muted = soon->palette();
    muted.setColor(QPalette::WindowText, Palette::of(Palette::muted));
    soon->setPalette(muted);
    column->addWidget(new PhoneBody(soon, 520, false, this), 1);
}

void LocValidarePage::close(bool changed) {
    Router* router = Router::of(this);
    RoutePage* page = RoutePage::of(this);
    // Pops only while this page is on top, so a late or repeated close cannot remove another page.
    // Without a router or a route page it does nothing.
    if (router && page && router->topPage() == page) router->pop(changed);
}

QCoro::Task<bool> openMyLocation(QWidget* context) {
    const std::any value = co_await pushPage(context, new LocValidarePage);
    // The pointer form of any_cast gives null for an empty value or another type instead of
    // throwing, so a page closed without a bool result counts as unchanged.
    const bool* changed = std::any_cast<bool>(&value);
    co_return changed&&* changed;
}

} // namespace quorvane
