#pragma once

#include "features/groups/groups_records.h"

#include <QFrame>
#include <QPointer>
#include <optional>

class QHBoxLayout;
class QLabel;

namespace quorvane {

// One group of the list: avatar, name, tier and kind, its place, the waiting
// line of a pending membership, and how many members are online. A click
// opens "/groups/<id>".
class GroupTile final : public QFrame {
    Q_OBJECT
public:
    GroupTile(GroupView membership, int online, std::optional<QString> key = std::nullopt,
              QWidget* parent = nullptr);

    const GroupView& membership() const { return m_membership; }
    int online() const { return m_online; }
    // Presence changes only the count.
    void setOnline(int online);
    void open();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    GroupView m_membership;
    int m_online;
    QHBoxLayout* m_row = nullptr;
    QPointer<QWidget> m_dot;
    QPointer<QLabel> m_count;
};

} // namespace quorvane
