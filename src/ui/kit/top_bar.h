#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QToolButton;

namespace quorvane {

class NavigationHooks;

class ElidedLabel;

// One row at the top of a page: back, home and group buttons, the title and a
// trailing view, with a thin rule below. Control keys: "back", "top-home",
// "top-group", "top-title".
class TopBar final : public QWidget {
    Q_OBJECT
public:
    struct Args {
        QString title{};
        std::function<void()> onTitleTap{};
        bool showBack = true;
        std::function<void()> onBack{};
        bool showHome = false;
        std::optional<QString> groupId{};
        QWidget* trailing = nullptr;
    };

    explicit TopBar(Args args, QWidget* parent = nullptr);

    QString title() const;
    // The page's title may follow what it loads (the help page's document title).
    void setTitle(const QString& title);

    static constexpr int barHeight = 56;
    // One width rule for every page: the row's buttons and title sit in the
    // centred column of the page body (at most this wide) whatever the bar
    // spans, so the back button stays in place from one screen to the next.
    static constexpr int rowWidth = 520;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void followHooks();
    void followReadiness();
    void goBack();

    std::function<void()> m_onTitleTap{};
    std::function<void()> m_onBack{};
    QPointer<NavigationHooks> m_hooks;
    QMetaObject::Connection m_readyLink;
    bool m_showHome;
    std::optional<QString> m_groupId;
    QToolButton* m_back = nullptr;
    QToolButton* m_home = nullptr;
    QToolButton* m_group = nullptr;
    ElidedLabel* m_title = nullptr;
};

} // namespace quorvane
