/*
 * Builds a modal dialog that starts a network test as it is constructed and swaps its busy row for
 * the report text. run() awaits the test and passes the report or the failure message to
 * showReport(), which ends the running state.
 */
#include "nat_test_dialog.h"

#include "core/app_config.h"
#include "core/failure.h"
#include "ui/kit/kit_timers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quorvane {

NatTestDialog::NatTestDialog(QString host, quint16 port, Timers& timers, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("nat-test"));
    setWindowTitle(QStringLiteral("Test rețea"));
    // Closing deletes the dialog even while run() is suspended, which is why run() holds a
    // QPointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);

    m_progress = new QWidget(this);
    auto* row = new QHBoxLayout(m_progress);
    row->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new QProgressBar(m_progress);
    spinner->setRange(0, 0);
    spinner->setFixedWidth(48);
    row->addWidget(spinner);
    row->addWidget(new QLabel(
        QStringLiteral("Testez rețeaua (filtrare + hairpin)... (cam 15 secunde)"), m_progress));
    layout->addWidget(m_progress);

    m_result = new QPlainTextEdit(this);
    m_result->setObjectName(QStringLiteral("nat-test-result"));
    m_result->setReadOnly(true);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_result->setMinimumSize(420, 260);
    m_result->hide();
    layout->addWidget(m_result, 1);

    auto* close = new QPushButton(QStringLiteral("Închide"), this);
    close->setObjectName(QStringLiteral("nat-test-close"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(close, 0, Qt::AlignRight);

    // Started last: the coroutine runs at once up to its first suspension, and showReport() needs
    // both m_progress and m_result.
    run(std::move(host), port, timers);
}

QString NatTestDialog::shownText() const {
    // isHidden() tells whether the report itself was hidden, so the answer doesn't depend on the
    // dialog being on screen.
    return m_result->isHidden() ? QString() : m_result->toPlainText();
}

void NatTestDialog::showReport(const QString& text) {
    m_running = false;
    m_progress->hide();
    m_result->setPlainText(text);
    m_result->show();
}

// The host is taken by value so that it lives in the coroutine; timers is a reference and must
// outlive the test.
QCoro::Task<> NatTestDialog::run(QString host, quint16 port, Timers& timers) {
    QPointer<NatTestDialog> self(this);
    QString text;
    try {
        text = co_await runNatTest(host, port, timers);
    } catch (const std::exception& e) {
        text = QStringLiteral("Eroare: ") + failureText(e);
    }
    if (self) self->showReport(text);
}

NatTestDialog* showNatTest(QWidget* context, const AppConfig& config, quint16 port) {
    const QString host = QUrl(config.serverUrl()).host();
    auto* dialog =
        new NatTestDialog(host, port, timersOf(context), context ? context->window() : nullptr);
    // show() returns at once, and the dialog deletes itself on close, so a caller that keeps the
    // pointer must guard it.
    dialog->setModal(true);
    dialog->show();
    return dialog;
}

} // namespace quorvane
