/*
 * Stacks a top bar over a centred, muted text on the page colour. The bar holds the title and
 * title() reads it back from there, while the text is kept in a member of its own.
 */
#include "placeholder_screen.h"

#include "ui/kit/phone_body.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

PlaceholderScreen::PlaceholderScreen(const QString& title, const QString& text, bool showBack,
                                     QWidget* parent)
    : QWidget(parent), m_text(text) {
    setObjectName(QStringLiteral("placeholder"));
    // Makes Qt paint the palette's Window colour set below; a plain child widget otherwise lets
    // its parent show through.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Palette::of(Palette::page));
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TopBar::Args bar;
    bar.title = title;
    bar.showBack = showBack;
    // Only asks for the button: the bar still hides it while navigation is not ready.
    bar.showHome = true;
    m_bar = new TopBar(std::move(bar), this);
    layout->addWidget(m_bar);

    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("placeholder-text"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(kitFont(2, QFont::DemiBold));
    QPalette muted = label->palette();
    muted.setColor(QPalette::WindowText, Palette::of(Palette::muted));
    label->setPalette(muted);
    layout->addWidget(new PhoneBody(label, 520, false, this), 1);
}

QString PlaceholderScreen::title() const {
    return m_bar->title();
}

} // namespace quorvane
