#pragma once

#include "features/creator/channel_lists.h"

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

// The card that stands in a list's place when its first load failed: the
// failure's text and "Reîncearcă" (control key "retry").
QWidget* listFailureCard(const QString& text, std::function<void()> retry);

} // namespace quorvane
