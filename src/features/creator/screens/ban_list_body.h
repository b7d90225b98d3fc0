#pragma once

#include "features/creator/channel_lists.h"
#include "ui/kit/screen_loader.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

namespace quorvane {

class KeyedRows;
class ScreenFrame;

// The page of a channel's bans, "Ban List": one card per ban with its
// "Unban", which runs the given action with the ban's id and stays busy
// until it ends. It owns no list and sends nothing itself: its owner loads
// the bans and shows them, or shows why the first load failed, with a retry.
// A ban whose id is not a whole number has no "Unban".
class BanListBody final : public QWidget {
    Q_OBJECT
public:
    using Unban = std::function<QCoro::Task<>(qint64 banId)>;

    explicit BanListBody(Unban unban, QWidget* parent = nullptr);

    void showBans(const QList<ChannelBan>& bans);
    // In place of the list, while nothing was shown yet.
    void showFailure(const QString& text, std::function<void()> retry);

    ScreenFrame* frame() const { return m_frame; }
    KeyedRows* rows() const { return m_rows; }

private:
    Unban m_unban;
    ScreenFrame* m_frame = nullptr;
    KeyedRows* m_rows = nullptr;
};

// The channel's bans on the ban list body, loaded through the account's Api:
// "Unban" lifts one and loads again, a failed unban is a toast and the list
// stays. A failed load shows the failure with a retry while nothing was shown
// yet, else keeps the list; with `toastFailures` it is a toast as well.
class ChannelBansView final : public QWidget {
    Q_OBJECT
public:
    ChannelBansView(Api& api, bool toastFailures, QWidget* parent = nullptr);

    QCoro::Task<> load();
    BanListBody* body() const { return m_body; }

private:
    void shown();
    QCoro::Task<> unban(qint64 banId);

    Api& m_api;
    bool m_toastFailures;
    BanListBody* m_body = nullptr;
    ScreenLoader<QList<ChannelBan>> m_list{*this, [this] { shown(); }};
};

// The card that stands in a list's place when its first load failed: the
// failure's text and "Reîncearcă" (control key "retry").
QWidget* listFailureCard(const QString& text, std::function<void()> retry);

} // namespace quorvane
