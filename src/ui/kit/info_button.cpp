/*
 * Keeps makers of the explanation's views rather than the widgets, since a sheet takes ownership
 * of what it shows. Each click runs the makers through makeViews and hands the fresh widgets to
 * showInfo with the title. Painting adds a focus ring over the borderless style.
 */
#include "info_button.h"

#include "icons.h"
#include "info_sheet.h"
#include "theme.h"

#include <QPainter>
#include <QPointer>

namespace quorvane {

QList<QWidget*> makeViews(const QList<InfoView>& views) {
    QList<QWidget*> out;
    // Empty makers and makers that return null are skipped, so the result can be shorter than
    // `views` but holds no null.
    for (const InfoView& make : views)
        if (make)
            if (QWidget* w = make()) out << w;
    return out;
}

QString InfoButton::tooltipFor(const QString& title) {
    return QStringLiteral("Explicații: ") + title;
}

InfoButton::InfoButton(QString title, QList<InfoView> info, QWidget* parent)
    : QToolButton(parent), m_title(std::move(title)), m_info(std::move(info)) {
    setObjectName(QStringLiteral("info-button"));
    setToolTip(tooltipFor(m_title));
    setAccessibleName(tooltipFor(m_title));
    setIcon(Icons::info(Palette::of(Palette::indigo)));
    setIconSize(QSize(22, 22));
    setFixedSize(32, 32);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    // The radius is half the fixed side of 32, which makes the hover background a circle.
    setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 16px; background: "
                                 "transparent; } QToolButton:hover { background: #EEF0FE; }"));
    connect(this, &QToolButton::clicked, this,
            [this] { showInfo(this, m_title, makeViews(m_info)); });
}

void InfoButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    if (!showsFocusRing(this)) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Palette::of(Palette::accent), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
}

} // namespace quorvane
