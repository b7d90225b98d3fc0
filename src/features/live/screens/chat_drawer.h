#pragma once

#include "core/timers.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace quorvane {

class LiveSession;
struct LiveParticipant;

// How the drawer names one participant: the creator is "Principal", then a
// speaker, then a relay (even one's own entry), then "You", else the name.
QString drawerLabel(const LiveParticipant& p, qint64 myUserId);

// Labels in a column, one per line of text, reused by position so a redraw
// only changes the texts that changed.
class DrawerLines final : public QWidget {
    Q_OBJECT
public:
    explicit DrawerLines(const QString& key, QWidget* parent = nullptr);
    void set(const QStringList& lines);
    QStringList lines() const;
    QLabel* line(int i) const;

private:
    QVBoxLayout* m_column = nullptr;
    QList<QLabel*> m_labels;
};

// The live page's side drawer: 380 wide over the page's right edge, with the
// participants and the live chat side by side and a line to write in. It
// asks for the participant list when it opens and every 4 s while open, and
// draws the session again on each of its notifications without keeping a
// copy. Escape, a press elsewhere on the page, or its button close it; it
// also closes when the live ends or its session goes.
class ParticipantsChatDrawer final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 380;
    static constexpr int kPollMs = 4000;

    // `page` is the live page the drawer lies over and belongs to.
    ParticipantsChatDrawer(LiveSession& session, Timers& timers, QWidget* page);
    ~ParticipantsChatDrawer() override;

    // Closes the drawer (once); it is deleted later.
    void dismiss();
    bool closing() const { return m_closing; }

    QStringList participantLines() const { return m_people->lines(); }
    QStringList chatLines() const { return m_chat->lines(); }
    DrawerLines* chatColumn() const { return m_chat; }
    QScrollArea* chatScroll() const { return m_chatScroll; }
    QLineEdit* field() const { return m_field; }

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void redraw();
    void place();
    void submit();

    QPointer<LiveSession> m_session;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_focusBefore;
    Timer m_poll;
    DrawerLines* m_people = nullptr;
    DrawerLines* m_chat = nullptr;
    QScrollArea* m_chatScroll = nullptr;
    QLineEdit* m_field = nullptr;
    bool m_atBottom = true;
    bool m_closing = false;
};

// The sheet through which a viewer asks to speak.
QCoro::Task<> showSpeakerRequestSheet(QWidget* context, LiveSession& session);

} // namespace quorvane
