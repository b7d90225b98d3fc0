/*
 * Draws a small portrait picture of one stage layout, with a coloured cell for each seated person,
 * and reports clicks on it. It works either as one button through onTap or seat by seat through
 * onCell, which takes precedence. Painting, hit testing and the child widgets all get their places
 * from cellRect(), so they agree on where a seat is.
 */
#include "layout_thumb.h"

#include "features/live/stage_arrange.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace quorvane {

namespace {
constexpr double kInset = 2.5; // the inner area is 5 smaller each way
}

LayoutThumb::LayoutThumb(Params params, QWidget* parent)
    : QWidget(parent), m_params(std::move(params)) {
    const int w = int(std::max(1.0, m_params.width));
    // Three to four: a width of 65 gives a height of 87. The size must be set before the loop
    // below, because cellRect() reads it.
    setFixedSize(w, int(std::round(w * 4.0 / 3.0)));
    setCursor(m_params.onTap || m_params.onCell ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (m_params.onCell)
        for (int c = 0; c < cells(); ++c) {
            auto* cell = new QWidget(this); // a target for tests and accessibility
            cell->setObjectName(QStringLiteral("layout-cell-%1").arg(c));
            cell->setAttribute(Qt::WA_TransparentForMouseEvents);
            cell->setGeometry(cellRect(c).toAlignedRect());
        }
}

// A layout and an order of different lengths are cut to the shorter, so indexing either by seat
// stays in range.
int LayoutThumb::cells() const {
    return int(std::min(m_params.layout.cells.size(), m_params.order.size()));
}

// A 65 by 87 thumbnail has an inner area of 60 by 82. A seat without a rectangle gives an empty
// one, which contains no point and so is never hit.
QRectF LayoutThumb::cellRect(int seat) const {
    const QSizeF inner(width() - 2 * kInset, height() - 2 * kInset);
    auto r = StageArrange::rect(m_params.layout, seat, inner, m_params.corner, 1.0);
    return r ? r->translated(kInset, kInset) : QRectF();
}

void LayoutThumb::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_params.selected ? QPen(QColor::fromRgba(kMark), 2) : Qt::NoPen);
    p.setBrush(QColor(0x111827));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    const bool pip = StageLayouts::isPip(m_params.layout);
    // Ascending order puts later seats on top, which mouseReleaseEvent() mirrors by searching from
    // the last one down.
    for (int c = 0; c < cells(); ++c) {
        const qint64 id = m_params.order[c];
        const QRectF r = cellRect(c);
        const bool picked = m_params.picked && *m_params.picked == id;
        p.setPen(picked ? QPen(Qt::white, 3) : QPen(QColor(0x1f2937), 1));
        p.setBrush(m_params.colorOf ? m_params.colorOf(id) : QColor(Qt::gray));
        p.drawRoundedRect(r, 2, 2);
        if (m_params.initialOf) {
            QFont f = font();
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            QRectF text = r;
            if (pip && c == 0) {
                // Near the top, clear of the small cells.
                const double y = r.center().y() - 0.7 * (r.height() / 2);
                text = QRectF(r.left(), y - 10, r.width(), 20);
            }
            p.drawText(text, Qt::AlignCenter, m_params.initialOf(id));
        }
    }
}

void LayoutThumb::mousePressEvent(QMouseEvent* event) {
    // Taken here, so that the press does not reach what lies under the thumbnail.
    if (event->button() == Qt::LeftButton && (m_params.onTap || m_params.onCell))
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void LayoutThumb::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the thumbnail cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return QWidget::mouseReleaseEvent(event);
    if (m_params.onCell) {
        // Later seats lie above earlier ones.
        for (int c = cells() - 1; c >= 0; --c)
            if (cellRect(c).contains(event->position())) {
                m_params.onCell(c);
                // Nothing is touched after the callback, which may already have replaced this
                // thumbnail and scheduled its deletion.
                return;
            }
        return;
    }
    if (m_params.onTap) m_params.onTap();
}

} // namespace quorvane
