#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace quorvane {

// Tells when the application comes back to the foreground: on the desktop, the
// window holding `anchor` is restored after it was minimized or hidden. A mere
// change of focus between windows is no return.
class ForegroundWatch final : public QObject {
    Q_OBJECT
public:
    explicit ForegroundWatch(QWidget* anchor);
    ~ForegroundWatch() override;

signals:
    void returned();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_anchor;
    bool m_hidden = false; // hidden while not minimized
};

} // namespace quorvane
