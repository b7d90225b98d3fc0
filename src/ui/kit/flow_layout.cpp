/*
 * Breaks layout items into rows that wrap at the width on offer. The private arrange does the
 * breaking for both questions a parent asks: heightForWidth runs it without placing anything, and
 * setGeometry runs it again to move the items, so the height reported and the rows laid out come
 * from the same arithmetic. Items belong to the layout until takeAt hands one back.
 */
#include "flow_layout.h"

#include <QWidget>

namespace quorvane {

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::setRightAligned(bool right) {
    if (m_right == right) return;
    m_right = right;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
    invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::gap() const {
    // spacing() can be negative when nothing sets it, and a negative gap would make items overlap.
    return qMax(0, spacing());
}

int FlowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::sizeHint() const {
    // One row holding everything.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) continue;
        const QSize s = item->sizeHint();
        width += s.width();
        height = qMax(height, s.height());
        ++shown;
    }
    width += gap() * qMax(0, shown - 1);
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = this->gap();
    struct Row {
        QList<QLayoutItem*> items;
        int width = 0;
        int height = 0;
    };
    QList<Row> rows(1);
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) continue;
        const QSize s = item->sizeHint();
        Row* row = &rows.last();
        // The first item goes in whatever its width, so one wider than the area still gets a row.
        // With width 200 and gap 8, items of 90, 90 and 60 give 188, then 256, so the third starts
        // a new row.
        if (!row->items.isEmpty() && row->width + gap + s.width() > area.width()) {
            rows.append(Row{});
            row = &rows.last();
        }
        row->width += (row->items.isEmpty() ? 0 : gap) + s.width();
        row->height = qMax(row->height, s.height());
        row->items.append(item);
    }
    int y = area.y();
    for (const Row& row : rows) {
        if (row.items.isEmpty()) continue;
        // QRect::right() is x + width - 1, hence the + 1.
        int x = m_right ? area.right() + 1 - row.width : area.x();
        for (QLayoutItem* item : row.items) {
            const QSize s = item->sizeHint();
            if (place) item->setGeometry(QRect(QPoint(x, y), s));
            x += s.width() + gap;
        }
        y += row.height + gap;
    }
    // Each row added a gap below itself, so the last one is taken off.
    const int used = y - area.y() - (y > area.y() ? gap : 0);
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}

} // namespace quorvane
