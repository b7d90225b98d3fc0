/*
 * Works as a graphics effect between a widget and the screen: each draw writes the current look to
 * bytes, compares them with the bytes kept beside the last picture, and renders the source again
 * only if they differ. sourceChanged() and changed() drop both bytes and picture, so the next draw
 * starts afresh. An empty result from state() bypasses the picture altogether.
 */
#include "cached_look.h"

#include "video_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QWidget>

namespace quorvane {

namespace {

template <typename T> void put(QByteArray& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void put(QByteArray& out, const QString& text) {
    // The length goes first, so that "ab" then "c" and "a" then "bc" give different bytes.
    put(out, text.size());
    out.append(reinterpret_cast<const char*>(text.constData()), text.size() * 2);
}

} // namespace

CachedLook::CachedLook(QWidget* widget) : QGraphicsEffect(widget), m_widget(widget) {
    widget->setGraphicsEffect(this);
}

void CachedLook::changed(QWidget* child) {
    // The search starts at the child itself and stops at the nearest cached ancestor. It only
    // drops the picture and asks for no repaint; the new one is taken at the next draw.
    for (QWidget* w = child; w; w = w->parentWidget()) {
        if (auto* look = qobject_cast<CachedLook*>(w->graphicsEffect())) {
            look->m_state.clear();
            look->m_picture = QPixmap();
            return;
        }
    }
}

void CachedLook::sourceChanged(ChangeFlags) {
    m_state.clear();
    m_picture = QPixmap();
}

QByteArray CachedLook::state(const QPainter& painter) const {
    QByteArray out;
    out.reserve(2048);
    // The picture is kept in device pixels, so a change of scale, position or pixel ratio makes it
    // stale.
    const QTransform t = painter.deviceTransform();
    put(out, t.m11());
    put(out, t.m22());
    put(out, t.dx());
    put(out, t.dy());
    put(out, painter.device()->devicePixelRatio());
    put(out, m_widget->window()->isActiveWindow());
    // Style sheets cascade: the ancestors' count too.
    put(out, qApp->styleSheet());
    for (QWidget* a = m_widget->parentWidget(); a; a = a->parentWidget())
        put(out, a->styleSheet());
    QList<QWidget*> widgets{m_widget.data()};
    widgets += m_widget->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (w != m_widget && !w->isVisibleTo(m_widget)) continue;
        // Empty bytes are the signal to draw live. They cannot arise otherwise, since the
        // transform has already been written by then.
        if (w != m_widget && qobject_cast<VideoView*>(w)) return {};
        // The address tells a replaced child from the old one even when they look alike.
        put(out, quintptr(w));
        put(out, w->mapTo(m_widget, QPoint()));
        put(out, w->size());
        // One bit for each flag: enabled and hovered without focus gives 1 + 4 = 5.
        put(out, quint8(w->isEnabled() | w->hasFocus() << 1 | w->underMouse() << 2));
        put(out, w->palette().cacheKey());
        put(out, qHash(w->font()));
        put(out, w->contentsMargins());
        put(out, w->styleSheet());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            put(out, label->text());
            put(out, int(label->alignment()));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            put(out, button->text());
            put(out, button->icon().cacheKey());
            put(out, button->iconSize());
            put(out, quint8(button->isDown() | button->isChecked() << 1));
        }
    }
    return out;
}

void CachedLook::draw(QPainter* painter) {
    if (!m_widget) return drawSource(painter);
    QByteArray now = state(*painter);
    if (now.isEmpty()) {
        m_state.clear();
        m_picture = QPixmap();
        return drawSource(painter);
    }
    if (m_picture.isNull() || now != m_state) {
        // This call also fills m_offset, the picture's place in device coordinates.
        m_picture = sourcePixmap(Qt::DeviceCoordinates, &m_offset, QGraphicsEffect::NoPad);
        m_state = std::move(now);
        ++m_taken;
    }
    if (m_picture.isNull()) return;
    const QTransform restore = painter->worldTransform();
    // The offset is already in device coordinates, so the world transform would be applied twice;
    // it is put back afterwards for the caller.
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(m_offset, m_picture);
    painter->setWorldTransform(restore);
}

} // namespace quorvane
