/*
 * Handles Enter through two event filters. One sits on the application and turns Enter into a
 * click of the focused button; the other sits on a single text field and calls a send callback.
 * Returning true from a filter swallows the key press, while false lets it go on to its target.
 */
#include "key_activation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>

namespace quorvane {

namespace {
class EnterActivation final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        // The keypad's Enter carries KeypadModifier, so that one is let through; Ctrl+Enter and
        // the like are left to others.
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        // An application filter sees the events of every object, so anything that is not a button
        // is passed on.
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible())
            return false;
        // Holding the key down clicks once; the repeats are swallowed.
        if (key->isAutoRepeat()) return true;
        button->click();
        return true;
    }
};

class EnterSends final : public QObject {
public:
    EnterSends(QObject* parent, std::function<void()> send)
        : QObject(parent), m_send(std::move(send)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        // Passed on to the field, which inserts the line break itself.
        if (key->modifiers() & Qt::ShiftModifier) return false;
        m_send();
        return true;
    }

private:
    std::function<void()> m_send;
};
} // namespace

void sendOnEnter(QPlainTextEdit* field, std::function<void()> send) {
    // The field is the filter's parent, so the filter and its callback are deleted with it.
    field->installEventFilter(new EnterSends(field, std::move(send)));
}

void installEnterActivation(QApplication& app) {
    static QPointer<QObject> installed;
    // The application owns the filter, and the QPointer turns null when it is deleted, so a later
    // application gets a new one.
    if (installed && installed->parent() == &app) return;
    installed = new EnterActivation(&app);
    app.installEventFilter(installed);
}

} // namespace quorvane
