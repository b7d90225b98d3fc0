/*
 * Asks for a day and then a time in two dialogs, as one coroutine. Each dialog is opened without
 * blocking, and the coroutine waits for its finished signal, reads the chosen value and schedules
 * the dialog for deletion. The view may be destroyed during either wait; that rejects the open
 * dialog, and the coroutine then completes with none.
 */
#include "when_picker.h"

#include "features/decisions/when_text.h"

#include <QCalendarWidget>
#include <QCoroSignal>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <memory>

namespace quorvane {

namespace {

const QLocale& romanian() {
    static const QLocale ro(QLocale::Romanian, QLocale::Romania);
    return ro;
}

// A modal dialog of its own, rejected should the view go, and deleted by the
// picker once answered: the answer arrives queued, and a dialog destroyed
// before it (with the view's window, or closing itself) would end the wait
// never.
QDialog* dialogOver(QWidget* view, const QString& name, const QString& title) {
    auto* dialog = new QDialog;
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setLocale(romanian());
    // Rejecting emits finished, which is what wakes the waiting coroutine when the view goes away.
    QObject::connect(view, &QObject::destroyed, dialog, &QDialog::reject);
    return dialog;
}

// The box has no parent yet; the caller's layout gives it one. Both buttons end in accept or
// reject, so either finishes the dialog.
QDialogButtonBox* buttons(QDialog* dialog) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Alege"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Renunță"));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

} // namespace

QCoro::Task<std::optional<QDateTime>> pickWhen(QWidget* view, std::optional<QDateTime> initial) {
    if (!view) co_return std::nullopt;
    QPointer<QWidget> guard(view);
    // Set before the dialogs hear of it: a widget reports its end while its
    // pointers may still read as alive.
    auto gone = std::make_shared<bool>(false);
    // The flag is shared with the lambda because the connection lasts as long as the view, which
    // may be destroyed long after this coroutine has ended.
    QObject::connect(view, &QObject::destroyed, [gone] { *gone = true; });
    // The clock is read once, so the date range, the day shown and the starting time all come from
    // the same instant.
    const WhenPick pick = whenPickOf(QDateTime::currentDateTime(), initial);

    QDialog* dateDialog = dialogOver(view, QStringLiteral("when-date"), QStringLiteral("Ziua"));
    auto* calendar = new QCalendarWidget(dateDialog);
    calendar->setObjectName(QStringLiteral("when-calendar"));
    calendar->setLocale(romanian());
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setDateRange(pick.first, pick.last);
    calendar->setSelectedDate(pick.shown);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto* dateLayout = new QVBoxLayout(dateDialog);
    dateLayout->addWidget(calendar);
    dateLayout->addWidget(buttons(dateDialog));
    // Double-clicking a day or pressing Enter on it accepts at once, without the button.
    QObject::connect(calendar, &QCalendarWidget::activated, dateDialog, &QDialog::accept);
    dateDialog->open();
    // A timeout of -1 waits without limit. The result is optional, and an empty one counts as a
    // dismissal.
    const int dateResult =
        (co_await qCoro(dateDialog, &QDialog::finished, std::chrono::milliseconds{-1}))
            .value_or(QDialog::Rejected);
    // Read before the deletion is scheduled, since the calendar belongs to the dialog.
    const QDate day = calendar->selectedDate();
    dateDialog->deleteLater();
    // Being accepted is not enough: the view may have been destroyed between the answer and this
    // resumption, and the next dialog needs it.
    if (dateResult != QDialog::Accepted || *gone || !guard) co_return std::nullopt;

    QDialog* timeDialog = dialogOver(view, QStringLiteral("when-time"), QStringLiteral("Ora"));
    auto* time = new QTimeEdit(pick.time, timeDialog);
    time->setObjectName(QStringLiteral("when-time-edit"));
    time->setLocale(romanian());
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    auto* timeLayout = new QVBoxLayout(timeDialog);
    timeLayout->addWidget(time);
    timeLayout->addWidget(buttons(timeDialog));
    timeDialog->open();
    const int timeResult =
        (co_await qCoro(timeDialog, &QDialog::finished, std::chrono::milliseconds{-1}))
            .value_or(QDialog::Rejected);
    const QTime chosen = time->time();
    timeDialog->deleteLater();
    if (timeResult != QDialog::Accepted || *gone || !guard) co_return std::nullopt;
    // Reached only when both dialogs were accepted; the day comes from the first and the time from
    // the second.
    co_return whenOf(day, chosen);
}

} // namespace quorvane
