/*
 * Builds a page frame around widgets the caller supplies and empties box layouts for refilling.
 * The column that shellPage() returns lies inside the scroll area, so rows added to it scroll
 * while the bars stay put.
 */
#include "shell_page.h"

#include "ui/kit/bottom_nav.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvane {

QVBoxLayout* shellPage(QWidget* screen, TopBar* bar, BottomNav* nav) {
    screen->setAutoFillBackground(true);
    QPalette pal = screen->palette();
    pal.setColor(QPalette::Window, Palette::of(Palette::page));
    screen->setPalette(pal);

    auto* page = new QVBoxLayout(screen);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(bar);
    auto* scroll = new QScrollArea(screen);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(10);
    scroll->setWidget(list);
    // Stretch 1 gives the body all the height the bars leave.
    page->addWidget(new PhoneBody({.child = scroll, .maxWidth = 520}), 1);
    if (nav) page->addWidget(new PhoneBody({.child = nav, .maxWidth = 520, .wrapHeight = true}));
    return column;
}

// Takes items from the front until takeAt() returns null, so an empty layout is fine. Widgets go
// through deleteLater(), which lets a row whose own signal led here finish its handler first.
void clearLayout(QVBoxLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        if (QLayout* l = item->layout()) {
            if (auto* box = qobject_cast<QVBoxLayout*>(l)) clearLayout(box);
        }
        delete item;
    }
}

} // namespace quorvane
