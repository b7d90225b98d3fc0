#pragma once

#include "features/groups/groups_records.h"

#include <QFrame>

namespace quorvane {

// The code of an invitation to someone without an account, its validity, the
// link to the application and a button that copies the message to pass on.
class InviteCodeBox final : public QFrame {
    Q_OBJECT
public:
    explicit InviteCodeBox(InviteView invite, QWidget* parent = nullptr);

    // The text the copy button puts on the clipboard.
    QString message() const;

private:
    InviteView m_invite;
};

} // namespace quorvane
