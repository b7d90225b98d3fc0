/*
 * Declares the page that collects the reason for leaving and passes it to the GroupsService.
 */
#pragma once

#include <QCoroTask>
#include <QWidget>
#include <optional>

class QLabel;
class QPlainTextEdit;

namespace quorvane {

class BigButton;
class GroupsService;

// "/groups/:id/leave": leaving a group, with a reason the user must give.
class LeaveGroupPage final : public QWidget {
    Q_OBJECT
public:
    LeaveGroupPage(GroupsService& groups, QString groupId, QWidget* parent = nullptr);

    QCoro::Task<> leave();

    // In the units of QString::size(), which the counter on the page shows.
    static constexpr int maxReason = 2000;

private:
    void sync();

    GroupsService& m_groups;
    QString m_id;
    bool m_busy = false;
    // Text of the last failed attempt; reset when a new one starts.
    std::optional<QString> m_error;
    QLabel* m_name = nullptr;
    QPlainTextEdit* m_reason = nullptr;
    QLabel* m_counter = nullptr;
    QLabel* m_note = nullptr;
    BigButton* m_stay = nullptr;
    BigButton* m_confirm = nullptr;
};

} // namespace quorvane
