#pragma once

#include "live/live_session.h"
#include "ui/kit/keyed_rows.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QVBoxLayout;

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

// Fills owner with child, edge to edge.
void fillWith(QWidget* owner, QWidget* child);
// The single card of a panel with nothing to list.
KeyedRows::Part noneEntry(const QString& key, const QString& title, const QString& text = {});
// For a busy action whose owner went away meanwhile.
QCoro::Task<> nothingToSend();

// A column of plain-text lines shown again in place: the labels of lines
// that stay are kept (their text changes only when it differs), so a redraw
// on every notification neither flickers nor loses a selection.
class TextLines final : public QWidget {
    Q_OBJECT
public:
    // `style` dresses each label as it is made.
    TextLines(const QString& key, int spacing, std::function<void(QLabel*)> style,
              QWidget* parent = nullptr);
    void set(const QStringList& lines);
    QStringList lines() const;
    QLabel* line(int i) const;

private:
    std::function<void(QLabel*)> m_style;
    QVBoxLayout* m_column = nullptr;
    QList<QLabel*> m_labels;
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
