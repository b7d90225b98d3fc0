#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QAbstractButton;

namespace quorvane {

// A sending act of a screen ("Sună", "Cerem afilierea"): from a press until
// its request ends every button bound to it is visibly busy (a BigButton shows
// its ring, other buttons are disabled), and presses meanwhile send nothing.
// A button bound while the action is busy (a row rebuilt during the request)
// starts busy too. Buttons that go away meanwhile are forgotten; the action
// itself may go away mid-request.
class SendAction final : public QObject {
    Q_OBJECT
public:
    using Send = std::function<QCoro::Task<>()>;

    explicit SendAction(QObject* owner);

    // Presses of `button` run `send`, unless the action is sending.
    void bind(QAbstractButton* button, Send send);
    // Runs `send` unless the action is sending; false when it was.
    bool trigger(Send send);
    bool busy() const { return m_busy; }

signals:
    void busyChanged(bool busy);

private:
    QCoro::Task<> run(Send send);
    void setBusy(bool busy);
    void show(QAbstractButton* button) const;

    bool m_busy = false;
    std::vector<QPointer<QAbstractButton>> m_buttons;
};

// A button that sends on its own: its action lives as long as the button.
SendAction* bindSend(QAbstractButton* button, SendAction::Send send);

} // namespace quorvane
