#pragma once

#include "features/gog/gog_records.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace quorvane {

class BigButton;
class GroupsService;
class SendAction;
class Session;

// A group's supergroup sheet: its standing (independent, or in which
// supergroup and since when), when it may next join or leave, the votes under
// way, and the buttons that start the group's vote to ask to join or to leave.
class GogSheet final : public QWidget {
    Q_OBJECT
public:
    GogSheet(Session& session, GroupsService& groups, QString groupId, GroupGog state, bool fromGog,
             QWidget* parent = nullptr);

    const GroupGog& state() const { return m_state; }
    bool busy() const { return m_busy; }

private:
    void build();
    QCoro::Task<> askToJoin();
    void leave();
    QCoro::Task<> runAction(std::function<QCoro::Task<>()> request, QString success);

    Session& m_session;
    GroupsService& m_groups;
    QString m_groupId;
    GroupGog m_state;
    bool m_fromGog = false;
    bool m_busy = false;
    // "Cerem afilierea": busy from the press through the candidates, the pick and the send.
    SendAction* m_joining = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_body = nullptr;
};

// The picker of where the group asks to join; closes with the chosen candidate.
class GogCandidatePicker final : public QWidget {
    Q_OBJECT
public:
    GogCandidatePicker(std::vector<GogCandidate> candidates, int height, QWidget* parent = nullptr);
};

// "supergrup · 3 grupuri · 40 membri" or "grup independent · 12 membri".
QString gogCandidateLine(const GogCandidate& c);

} // namespace quorvane
