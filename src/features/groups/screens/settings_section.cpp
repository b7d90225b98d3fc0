/*
 * Draws the two building blocks of a settings page: a rounded card that wraps given content under
 * a badge and title, and a bottom bar with an error line and two buttons. The bar holds no save
 * logic of its own: its owner calls setState whenever the save action, the busy flag or the error
 * changes, and each call replaces all three. Until the first call the error line is hidden and the
 * save button has no action.
 */
#include "settings_section.h"

#include "ui/kit/big_button.h"
#include "ui/kit/symbol.h"
#include "ui/kit/theme.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvane {

SettingsSection::SettingsSection(const QString& icon, QRgb color, const QString& title,
                                 QWidget* content, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->setSpacing(10);
    auto* head = new QHBoxLayout;
    auto* badge = new QLabel;
    setSymbol(badge, icon, QColor::fromRgba(color), 18);
    badge->setFixedSize(30, 30);
    badge->setAlignment(Qt::AlignCenter);
    const QColor c = QColor::fromRgba(color);
    // The badge reuses one colour twice: as a faint fill with alpha 30 of 255, and at full
    // strength for the symbol. For 0xFF4F46E5 this gives rgba(79,70,229,30) behind #4f46e5. A
    // radius of 15 on the fixed 30 by 30 size makes it a circle, so the two must change together.
    badge->setStyleSheet(QStringLiteral("background:rgba(%1,%2,%3,30);color:%4;border-radius:15px;")
                             .arg(c.red())
                             .arg(c.green())
                             .arg(c.blue())
                             .arg(c.name()));
    head->addWidget(badge);
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("settings-section-title"));
    heading->setFont(kitFont(0, QFont::Bold));
    head->addWidget(heading, 1);
    layout->addLayout(head);
    // Null content leaves a card with only its heading; otherwise the layout makes the card the
    // parent, and so the owner, of the widget.
    if (content) layout->addWidget(content);
}

void SettingsSection::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Palette::of(Palette::border), 1));
    p.setBrush(Qt::white);
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the whole border
    // inside the widget. At 300 by 100 the path runs from 0.5 to 299.5 and from 0.5 to 99.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

SaveCancelBar::SaveCancelBar(const QString& keyPrefix, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 12);
    layout->setSpacing(8);
    m_error = new QLabel;
    m_error->setObjectName(keyPrefix + QStringLiteral("-error"));
    m_error->setWordWrap(true);
    m_error->setFont(kitFont(0, QFont::Bold));
    QPalette pal = m_error->palette();
    pal.setColor(QPalette::WindowText, Palette::of(Palette::red));
    m_error->setPalette(pal);
    m_error->hide();
    layout->addWidget(m_error);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_cancel = new BigButton({.label = QStringLiteral("Renunță"),
                              .onPressed =
                                  [this] {
                                      // The router is looked up at each press, and without one, or
                                      // with nothing to pop, the press does nothing.
                                      if (Router* r = Router::forNavigation(this); r && r->canPop())
                                          r->pop();
                                  },
                              .outlined = true,
                              .key = keyPrefix + QStringLiteral("-cancel")});
    m_save = new BigButton({.label = QStringLiteral("Salvează"),
                            .color = Palette::indigo,
                            .key = keyPrefix + QStringLiteral("-save")});
    row->addWidget(m_cancel, 1);
    row->addWidget(m_save, 1);
    layout->addLayout(row);
}

void SaveCancelBar::setState(std::function<void()> save, bool busy,
                             const std::optional<QString>& error) {
    // Visibility follows the presence of the error, not its length: an empty string that is
    // present still shows a blank line.
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
    m_cancel->setEnabled(!busy);
    m_save->setBusy(busy);
    // While busy the button gets an empty action and the passed save is not kept, so the owner
    // must pass it again in the call that ends the busy state.
    m_save->setOnPressed(busy ? std::function<void()>() : std::move(save));
}

void SaveCancelBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(Palette::of(Palette::topRule), 1));
    p.drawLine(0, 0, width(), 0);
}

} // namespace quorvane
