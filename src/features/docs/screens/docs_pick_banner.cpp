/*
 * Asks DocsPick once, in the constructor, whether a pick is open, and either builds the coloured
 * band or stays hidden with no height; a pick that starts or ends later does not change a banner
 * already made.
 */
#include "docs_pick_banner.h"

#include "docs_pick.h"

#include "ui/kit/theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace quorvane {

DocsPickBanner::DocsPickBanner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("docs-pick-banner"));
    if (!DocsPick::active()) {
        setFixedHeight(0);
        hide();
        return;
    }
    // A plain child widget does not paint its Window colour without this.
    setAutoFillBackground(true);
    QPalette band = palette();
    band.setColor(QPalette::Window, Palette::of(Palette::accent));
    setPalette(band);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* text = new QLabel(kText, this);
    text->setWordWrap(true);
    QFont bold = text->font();
    bold.setBold(true);
    text->setFont(bold);
    QPalette white = text->palette();
    white.setColor(QPalette::WindowText, Palette::of(Palette::white));
    text->setPalette(white);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->addWidget(text);
}

} // namespace quorvane
