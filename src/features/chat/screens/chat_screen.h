#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

namespace quorvane {

class ChatService;
class GroupsService;
class Session;
class TopBar;

// One group's chat: its messages, newest at the bottom, and a field to write.
class ChatScreen final : public QWidget {
    Q_OBJECT
public:
    ChatScreen(Session& session, ChatService& chat, GroupsService* groups, QString groupId,
               QWidget* parent = nullptr);

    // The time line under a message: "d.M H:mm" in local time, or nothing.
    static QString when(const QString& createdAt);

private:
    void redraw();
    void syncTitle();
    QCoro::Task<> send();

    Session& m_session;
    ChatService& m_chat;
    GroupsService* m_groups;
    QString m_groupId;
    TopBar* m_bar = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_list = nullptr;
    QLabel* m_empty = nullptr;
    QPlainTextEdit* m_input = nullptr;
};

} // namespace quorvane
