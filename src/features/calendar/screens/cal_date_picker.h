#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;

namespace quorvane {

// The date picker of the calendar's toolbar: a month calendar in a popup, in
// Romanian, weeks from Monday, limited to five years either side of the
// initial date's year. A click on a day picks it and closes the popup.
class CalDatePicker final : public QDialog {
    Q_OBJECT
public:
    explicit CalDatePicker(QDate initial, QWidget* parent = nullptr);

    QCalendarWidget* calendar() const { return m_calendar; }
    static QString helpText() { return QStringLiteral("Alege ziua"); }

signals:
    void picked(QDate date);

private:
    QCalendarWidget* m_calendar;
    bool m_done = false;
};

} // namespace quorvane
