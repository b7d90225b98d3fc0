/*
 * Builds a fixed placeholder page: the caller's title in the top bar and one card saying the
 * section is not available yet.
 */
#include "coming_soon_screen.h"

#include "ui/kit/info_card.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/top_bar.h"

#include <QVBoxLayout>

namespace quorvane {

ComingSoonScreen::ComingSoonScreen(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("coming-soon"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new ScreenFrame({.scrollKey = QStringLiteral("soon-scroll")}, this);
    frame->setTopBar(new TopBar({.title = title, .showHome = true}));
    frame->column()->addWidget(new InfoCard(
        {.title = QStringLiteral("In curand"),
         .subtitle = QStringLiteral("Aceasta sectiune nu face parte din prima versiune."),
         .key = QStringLiteral("soon-card")}));
    frame->column()->addStretch(1);
    layout->addWidget(frame);
    // There is nothing to load, so the content is shown at once and the page has no loading or
    // failure state.
    frame->showContent();
}

} // namespace quorvane
