/*
 * Runs one asynchronous send at a time for a group of buttons. A press reaches trigger(), which
 * refuses while busy; otherwise run() sets the busy state, awaits the send and clears the state
 * again, also after a standard exception. setBusy() passes each change to the bound buttons
 * through show().
 */
#include "send_action.h"

#include "big_button.h"

#include <QAbstractButton>
#include <QDebug>
#include <exception>

namespace quorvane {

namespace {
// Marks a button this action disabled, so only those are enabled again.
constexpr char kDisabledHere[] = "quorvaneSendDisabled";
} // namespace

SendAction::SendAction(QObject* owner) : QObject(owner) {}

void SendAction::bind(QAbstractButton* button, Send send) {
    // Buttons deleted since the last bind leave the list here.
    std::erase_if(m_buttons, [](const QPointer<QAbstractButton>& b) { return !b; });
    m_buttons.emplace_back(button);
    auto press = [self = QPointer(this), send = std::move(send)] {
        if (self) self->trigger(send);
    };
    if (auto* big = qobject_cast<BigButton*>(button))
        big->setOnPressed(std::move(press));
    else
        connect(button, &QAbstractButton::clicked, this, std::move(press));
    // A button bound during a running send takes on the busy state at once.
    show(button);
}

bool SendAction::trigger(Send send) {
    if (m_busy) return false;
    run(std::move(send));
    return true;
}

QCoro::Task<> SendAction::run(Send send) {
    // This object may be deleted during the wait, so afterwards it is reached only through the
    // QPointer.
    QPointer<SendAction> self(this);
    setBusy(true);
    try {
        co_await send();
    } catch (const std::exception& e) {
        // The sender shows its own failures; this only keeps the button usable.
        qWarning() << "[send] unhandled failure:" << e.what();
    }
    if (self) self->setBusy(false);
}

void SendAction::setBusy(bool busy) {
    if (m_busy == busy) return;
    m_busy = busy;
    for (const QPointer<QAbstractButton>& b : m_buttons)
        if (b) show(b);
    emit busyChanged(busy);
}

void SendAction::show(QAbstractButton* button) const {
    if (auto* big = qobject_cast<BigButton*>(button)) {
        big->setBusy(m_busy);
        return;
    }
    // A button that was already disabled gets no mark and so stays disabled when the send ends.
    if (m_busy && button->isEnabled()) {
        button->setEnabled(false);
        button->setProperty(kDisabledHere, true);
    } else if (!m_busy && button->property(kDisabledHere).toBool()) {
        button->setEnabled(true);
        button->setProperty(kDisabledHere, QVariant());
    }
}

SendAction* bindSend(QAbstractButton* button, SendAction::Send send) {
    // The button owns the action, so the two go together.
    auto* action = new SendAction(button);
    action->bind(button, std::move(send));
    return action;
}

} // namespace quorvane
