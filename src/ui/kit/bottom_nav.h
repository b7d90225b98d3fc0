#pragma once

#include <QString>
#include <QWidget>
#include <array>

class QLabel;

namespace quorvane {

// The bar of the five main tabs. Each tab carries the key "nav-" + its word and
// goes to its location on a tap (the current tab included).
class BottomNav final : public QWidget {
    Q_OBJECT
public:
    struct Tab {
        const char* label;
        const char* location;
        const char* word;
    };
    static const std::array<Tab, 5>& tabs();
    static constexpr int inboxTab = 3;

    explicit BottomNav(int index, int unread = 0, QWidget* parent = nullptr);

    int index() const { return m_index; }
    int unread() const { return m_unread; }
    void setUnread(int unread);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_index;
    int m_unread = 0;
    QWidget* m_inbox = nullptr;
};

} // namespace quorvane
