/*
 * Builds a popup month calendar that emits the chosen day once and then closes. It deletes itself
 * on closing, so whoever keeps a pointer to it must expect that pointer to die.
 */
#include "cal_date_picker.h"

#include "ui/kit/theme.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

CalDatePicker::CalDatePicker(QDate initial, QWidget* parent)
    : QDialog(parent, Qt::Popup), m_calendar(new QCalendarWidget(this)) {
    setObjectName(QStringLiteral("cal-picker"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    auto* help = new QLabel(helpText(), this);
    help->setObjectName(QStringLiteral("cal-picker-help"));
    QFont f = help->font();
    f.setBold(true);
    help->setFont(f);
    layout->addWidget(help);

    m_calendar->setLocale(QLocale(QLocale::Romanian, QLocale::Romania));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // An initial date of 10 March 2025 gives 1 January 2020 to 1 January 2030, both included.
    m_calendar->setDateRange(QDate(initial.year() - 5, 1, 1), QDate(initial.year() + 5, 1, 1));
    m_calendar->setSelectedDate(initial);
    layout->addWidget(m_calendar);
    // A double click also activates: only the first choice counts.
    const auto choose = [this](QDate date) {
        if (m_done) return;
        // Set before the signal goes out, so a slot that re-enters the event loop cannot cause a
        // second pick.
        m_done = true;
        emit picked(date);
        accept();
    };
    connect(m_calendar, &QCalendarWidget::clicked, this, choose);
    connect(m_calendar, &QCalendarWidget::activated, this, choose);
}

} // namespace quorvane
