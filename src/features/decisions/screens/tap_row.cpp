#include "tap_row.h"

#include <QMouseEvent>

namespace quorvane {

TapRow::TapRow(const QString& key, std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), m_onTap(std::move(onTap)) {
    setObjectName(key);
    if (m_onTap) setCursor(Qt::PointingHandCursor);
}

void TapRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_onTap) {
        // The action may rebuild the screen that holds this row.
        auto onTap = m_onTap;
        onTap();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

} // namespace quorvane
