#pragma once

#include "cal_date_picker.h"
#include "calendar_view.h"
#include "features/calendar/cal_entry.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace quorvane {

class GroupsService;
class Session;
class TopBar;

// The calendar screen ("/calendar", or one group's with "?group="): a day or a
// week of the user's lives, events, votes and appointments. It keeps the period
// shown, loads its items (only the latest load reaches the screen), shows them
// in a calendar view, opens an item's sheet on a tap and, for users with the
// right, schedules an appointment.
class CalendarPage final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    struct Args {
        Session* session = nullptr;
        GroupsService* groups = nullptr;
        std::optional<QString> group{};
        // The current time; the system's when empty.
        std::function<QDateTime()> now{};
    };

    explicit CalendarPage(Args args, QWidget* parent = nullptr);
    ~CalendarPage() override;

    const QDateTime& day() const { return m_day; }
    int days() const { return m_days; }
    QDateTime first() const;
    bool loading() const { return m_loading; }
    std::optional<QString> error() const;
    const std::vector<CalEntry>& entries() const { return *m_entries; }
    int requestSeq() const { return m_loader.started(); }
    CalendarView* view() const { return m_view; }
    QString titleText() const { return m_titleText; }
    CalDatePicker* picker() const { return m_picker; }

    // Shows `day` (taken at its midnight) with n days, then loads.
    void show(const QDateTime& day, int n);
    QCoro::Task<> load();
    void pick();

    static QString pageTitle(const std::optional<QString>& group, const GroupsService* groups);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void refreshOnReturn() override;

private:
    void build();
    QWidget* buildToolbar();
    void sync();
    void syncTitle();
    void placeNewButton();
    bool maySchedule() const;
    QDateTime now() const;
    void takeItems();
    QCoro::Task<> schedule();

    Args m_args;
    QDateTime m_day;
    int m_days = 7;
    bool m_loading = true;
    CalendarView::Entries m_entries;
    // Only the newest load reaches the screen.
    ScreenLoader<Calendar> m_loader{*this, [this] { takeItems(); }};

    TopBar* m_bar = nullptr;
    QPushButton* m_title = nullptr;
    QString m_titleText;
    QToolButton* m_dayButton = nullptr;
    QToolButton* m_weekButton = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_progressGap = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_errorLabel = nullptr;
    CalendarView* m_view = nullptr;
    QString m_viewKey;
    QPushButton* m_new = nullptr;
    QPointer<CalDatePicker> m_picker;
};

} // namespace quorvane
