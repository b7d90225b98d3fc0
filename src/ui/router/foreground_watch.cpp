#include "foreground_watch.h"

#include <QApplication>
#include <QEvent>
#include <QWindowStateChangeEvent>

namespace quorvane {

ForegroundWatch::ForegroundWatch(QWidget* anchor) : QObject(anchor), m_anchor(anchor) {
    // Filtered at the application: the anchor's window changes when the view is
    // put into the main window.
    if (qApp) qApp->installEventFilter(this);
}

ForegroundWatch::~ForegroundWatch() {
    if (qApp) qApp->removeEventFilter(this);
}

bool ForegroundWatch::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::WindowStateChange && type != QEvent::Hide && type != QEvent::Show)
        return false;
    if (!m_anchor || watched != m_anchor->window()) return false;
    const bool minimized = m_anchor->window()->windowState() & Qt::WindowMinimized;
    switch (type) {
    case QEvent::WindowStateChange: {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if ((change->oldState() & Qt::WindowMinimized) && !minimized) {
            m_hidden = false;
            emit returned();
        }
        break;
    }
    case QEvent::Hide:
        // A minimized window is hidden too; its restore is the state change.
        if (!minimized) m_hidden = true;
        break;
    default:
        if (m_hidden && !minimized) {
            m_hidden = false;
            emit returned();
        }
        break;
    }
    return false;
}

} // namespace quorvane
