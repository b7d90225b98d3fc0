#pragma once

#include <QFrame>
#include <functional>

namespace quorvane {

// A row that does something when clicked (a file, a member group's vote);
// without an action it is plain and shows no hand cursor.
class TapRow final : public QFrame {
    Q_OBJECT
public:
    explicit TapRow(const QString& key, std::function<void()> onTap, QWidget* parent = nullptr);
    bool tappable() const { return bool(m_onTap); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onTap;
};

} // namespace quorvane
