/*
 * A single event filter on the application sees events before their receivers do and acts on three
 * kinds. Polish prepares text fields and value controls, key presses handle Tab and Escape, and
 * wheel events over an unfocused value control are sent to the scroll area around it. Returning
 * true ends an event here; false lets it go on to its receiver.
 */
#include "desktop_habits.h"

#include "navigation_hooks.h"
#include "sheet.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWheelEvent>

namespace quorvane {

namespace {

// The combo box or spin box that `widget` is, or is a part of (a spin box's line edit).
QWidget* valueControl(QWidget* widget) {
    // A scroll area met on the way up ends the search, so a list or page inside a control keeps
    // its own wheel events.
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) return w;
        if (qobject_cast<QAbstractScrollArea*>(w)) return nullptr;
    }
    return nullptr;
}

QAbstractScrollArea* scrollAreaAround(QWidget* widget) {
    // The window itself is tested before the loop stops, so a window that is a scroll area is
    // found too.
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area;
        if (w->isWindow()) break;
    }
    return nullptr;
}

void setTabMovesFocus(QObject* object) {
    if (auto* edit = qobject_cast<QTextEdit*>(object))
        edit->setTabChangesFocus(true);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(object))
        plain->setTabChangesFocus(true);
}

class DesktopHabits final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Polish:
            polish(watched);
            return false;
        case QEvent::KeyPress:
            return key(watched, static_cast<QKeyEvent*>(event));
        case QEvent::Wheel:
            return wheel(watched, static_cast<QWheelEvent*>(event));
        default:
            return false;
        }
    }

private:
    // Comparing with valueControl() picks the control itself and not its inner parts. Only
    // WheelFocus is lowered, to a policy that still takes Tab and clicks; a control that refuses
    // focus keeps doing so.
    static void polish(QObject* watched) {
        setTabMovesFocus(watched);
        // Rolling the wheel over a control must not first make it the focused one.
        if (auto* w = qobject_cast<QWidget*>(watched);
            w && valueControl(w) == w && w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
    }

    static bool key(QObject* watched, QKeyEvent* event) {
        if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
            // Applied again at the key press, in case the field's setting changed after it was
            // polished. The key then goes on to the field, which moves the focus itself.
            setTabMovesFocus(watched);
            return false;
        }
        if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) return false;
        // Only an Escape that reached the window unclaimed: what is under the
        // focus (a sheet, an open search) has had its turn on the way up.
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow() || window->windowType() == Qt::Popup ||
            qobject_cast<QDialog*>(window) || QApplication::activePopupWidget())
            return false;
        // One Escape does one thing: it dismisses the last sheet listed, and goes back only when
        // no sheet is open.
        const QList<Sheet*> sheets = Sheet::openOver(window);
        if (!sheets.isEmpty()) {
            sheets.last()->dismiss();
            return true;
        }
        // The focus may be nowhere or in another window; the window that got the key then stands
        // in for it.
        QWidget* from = QApplication::focusWidget();
        if (!from || from->window() != window) from = window;
        NavigationHooks::of(from).popFrom(from);
        return true;
    }

    static bool wheel(QObject* watched, QWheelEvent* event) {
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* control = widget ? valueControl(widget) : nullptr;
        // A focused control keeps the wheel and changes its value as usual.
        if (!control || control->hasFocus()) return false;
        QAbstractScrollArea* area = scrollAreaAround(control);
        // With nothing to scroll the event is still swallowed, so the value stays as it was.
        if (!area) return true;
        QWidget* viewport = area->viewport();
        const QPointF at = viewport->mapFromGlobal(event->globalPosition());
        // Only the local position is recomputed, for the viewport. The copy passes through this
        // filter again and is let through, because the walk up from the viewport meets its scroll
        // area first and finds no value control.
        QWheelEvent moved(at, event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                          event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                          event->source());
        QCoreApplication::sendEvent(viewport, &moved);
        return true;
    }
};

} // namespace

void installDesktopHabits(QApplication& app) {
    static QPointer<QObject> installed;
    // The application owns the filter, so the guarded pointer clears when the application is
    // destroyed and a later one gets its own filter.
    if (installed && installed->parent() == &app) return;
    installed = new DesktopHabits(&app);
    app.installEventFilter(installed);
}

} // namespace quorvane
