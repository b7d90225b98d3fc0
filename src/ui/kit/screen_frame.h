#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace quorvane {

class TopBar;

// The frame of a screen that loads: the top bar, then either a state view
// (loading, failure, empty) or the scrolling body. The body lives as long as
// the frame, so what the screen shows in it keeps its focus, its input and
// the scroll position across loads; a body replaced as a whole keeps the
// scroll position too, once the new body is tall enough.
class ScreenFrame final : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, failure, empty, content };

    struct Args {
        QString scrollKey{};
        QString loadingKey{};
        QString errorKey{};
        QString emptyKey{};
        int maxWidth = 520;
        QMargins margins{16, 8, 16, 24};
        int spacing = 10;
    };

    explicit ScreenFrame(Args args, QWidget* parent = nullptr);

    // Puts the bar at the top; the previous one is deleted.
    void setTopBar(TopBar* bar);
    TopBar* topBar() const { return m_bar; }

    void showLoading();
    void showFailure(const QString& text);
    void showEmpty(const QString& text);
    void showContent();
    State state() const { return m_state; }

    // The body inside the scroll area and its column.
    QWidget* body() const { return m_body; }
    QVBoxLayout* column() const { return m_column; }
    // Puts a new body in place of the current one, which is deleted.
    void replaceBody(QWidget* body);
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    void showState(State state, QWidget* view);

    Args m_args;
    State m_state = State::loading;
    QVBoxLayout* m_top = nullptr;
    QPointer<TopBar> m_bar;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_stateView = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
};

// Brings the area's vertical scroll back to value as soon as its content is
// tall enough, unless the user scrolls first.
void restoreScroll(QScrollArea* area, int value);

// Runs a rebuild of what root shows and gives the focus back to the control
// of the same name under root (a line edit keeps its cursor), so that a form
// rebuilt by its own choices leaves the user where they were.
void keepingFocus(QWidget* root, const std::function<void()>& rebuild);

} // namespace quorvane
