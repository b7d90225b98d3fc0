#pragma once

#include "features/creator/channel_lists.h"
#include "ui/kit/reload_queue.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

namespace quorvane {

class BigButton;
class KeyedRows;
class ScreenFrame;
class Session;

// "/channel/moderators": the moderators of the signed-in user's channel, one
// card each with "Remove", and "Add moderator" below. Loads when it opens,
// each time something above it closes, and after every change it makes. A
// failed load is a toast; while nothing was shown yet the failure with a
// retry stands in the list's place, later the list shown stays.
class ChannelModeratorsScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    explicit ChannelModeratorsScreen(Session& session, QWidget* parent = nullptr);

    ScreenFrame* frame() const { return m_frame; }
    KeyedRows* rows() const { return m_rows; }
    BigButton* addButton() const { return m_add; }

protected:
    void refreshOnReturn() override;

private:
    QCoro::Task<> load();
    void shown();
    // Asks for a username and adds it; blank or cancelled sends nothing.
    QCoro::Task<> add();
    QCoro::Task<> remove(QString removalId);

    Session& m_session;
    ScreenFrame* m_frame = nullptr;
    KeyedRows* m_rows = nullptr;
    BigButton* m_add = nullptr;
    ScreenLoader<QList<ChannelModerator>> m_loader{*this, [this] { shown(); }};
    ReloadQueue m_reloads;
};

} // namespace quorvane
