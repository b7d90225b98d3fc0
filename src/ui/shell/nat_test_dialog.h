#pragma once

#include "features/nat/nat_test.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace quorvane {

class AppConfig;

// "Test rețea": runs the network test for the configured server and shows its
// report. Closing it leaves a running test to finish on its own.
class NatTestDialog final : public QDialog {
    Q_OBJECT
public:
    NatTestDialog(QString host, quint16 port, Timers& timers, QWidget* parent = nullptr);

    bool running() const { return m_running; }
    QString shownText() const;

private:
    QCoro::Task<> run(QString host, quint16 port, Timers& timers);
    void showReport(const QString& text);

    bool m_running = true;
    QWidget* m_progress = nullptr;
    QPlainTextEdit* m_result = nullptr;
};

// Opens the dialog for the host of the stored server address, over the window
// of `context`.
NatTestDialog* showNatTest(QWidget* context, const AppConfig& config, quint16 port = kNatTestPort);

} // namespace quorvane
