#pragma once

#include "live/live_session.h"
#include "ui/kit/keyed_rows.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace quorvane {

class ScreenFrame;

// The frame every live panel is drawn in: the top bar with its title, back
// and home, then the scrolling list of entries (cards kept by key, so a
// redraw on each notification of the session keeps focus and scroll), and
// under the list the panel's bottom control when it has one; 520 wide.
class PanelScaffold final : public QWidget {
    Q_OBJECT
public:
    PanelScaffold(const QString& title, const QString& key, QWidget* parent = nullptr);

    void showEntries(const std::vector<KeyedRows::Part>& entries);
    // Put under the list; the previous one is deleted. Null removes it.
    void setBottom(QWidget* bottom);
    QWidget* bottom() const { return m_bottom; }

    ScreenFrame* frame() const { return m_frame; }
    KeyedRows* rows() const { return m_rows; }

private:
    ScreenFrame* m_frame = nullptr;
    KeyedRows* m_rows = nullptr;
    QPointer<QWidget> m_bottom;
};

// A page opened over the live page that works on its session. It holds the
// session weakly: when the session goes (the live page went), the content is
// deleted at once and the page closes itself.
class LivePanelPage final : public QWidget {
    Q_OBJECT
public:
    LivePanelPage(LiveSession& session, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    LiveSession* session() const { return m_session; }

private:
    void sessionGone();

    QPointer<LiveSession> m_session;
    QPointer<QWidget> m_content;
};

// Pushes a page holding the panel made for session on the router of `from`.
void openPanel(QWidget* from, LiveSession& session,
               const std::function<QWidget*(LiveSession&)>& make);

} // namespace quorvane
