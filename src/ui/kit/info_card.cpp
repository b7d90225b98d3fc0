/*
 * Builds a card as a column: a row with the texts and the trailing view, then the bottom view if
 * there is one. Whether a tap callback was given decides how the card behaves: with one it gets
 * the hand cursor, hover repaints, a fill from cardFill and a reaction to the left button. Without
 * one it is a plain panel in its base colour.
 */
#include "info_card.h"

#include "card_fill.h"
#include "fit_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvane {

InfoCard::InfoCard(Args args, QWidget* parent)
    : QFrame(parent), m_onTap(std::move(args.onTap)), m_color(args.color) {
    setObjectName(args.key.isEmpty() ? QStringLiteral("info-card") : args.key);
    // The callback has already been moved out of `args`, so the member is what must be tested.
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        // Has Qt repaint the card when the pointer enters or leaves, so paintEvent asks cardFill
        // again.
        setAttribute(Qt::WA_Hover);
    }
    if (args.height) setFixedHeight(*args.height);
    setSizePolicy(QSizePolicy::Expanding,
                  args.height ? QSizePolicy::Fixed : QSizePolicy::Preferred);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 14, 12);
    column->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    column->addLayout(row);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new FitLabel(args.title, FitLabel::Fit::elide, this);
    m_title->setObjectName(QStringLiteral("info-card-title"));
    m_title->setFont(kitFont(0, QFont::Bold));
    QPalette ink = palette();
    ink.setColor(QPalette::WindowText, Palette::of(Palette::text));
    m_title->setPalette(ink);
    texts->addWidget(m_title);
    if (!args.subtitle.isEmpty()) {
        m_subtitle = new FitLabel(args.subtitle, FitLabel::Fit::wrap, this);
        m_subtitle->setObjectName(QStringLiteral("info-card-subtitle"));
        QPalette muted = palette();
        muted.setColor(QPalette::WindowText, Palette::of(Palette::muted));
        m_subtitle->setPalette(muted);
        texts->addWidget(m_subtitle);
    }
    row->addLayout(texts, 1);
    // Adding a view to the layout makes the card its parent, and so its owner.
    if (args.trailing) row->addWidget(args.trailing, 0, Qt::AlignVCenter);
    if (args.bottom) column->addWidget(args.bottom);
}

void InfoCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Palette::of(Palette::border), 1));
    p.setBrush(m_onTap ? cardFill(this, m_color) : Palette::of(m_color));
    // The half-pixel inset keeps the 1-pixel outline inside the widget: at width 100 the path runs
    // from 0.5 to 99.5 and the stroke covers 0 to 100.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

void InfoCard::mouseReleaseEvent(QMouseEvent* event) {
    // Dragging off the card before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_onTap)
        m_onTap();
    QFrame::mouseReleaseEvent(event);
}

} // namespace quorvane
