/*
 * Shows three panels for the people around a live: spectators, moderators and bans. Spectators
 * come from the LiveSession and are redrawn on its changed signal; moderators and bans are fetched
 * through the Api into a ScreenLoader that is given draw() as its callback. Each draw() rebuilds
 * its content from current state. Actions can finish after a panel or session has gone, so the
 * callbacks and coroutines hold QPointers and test them after waiting.
 */
#include "audience_panels.h"

#include "core/api.h"
#include "core/failure.h"
#include "features/creator/screens/ban_list_body.h"
#include "live/live_session.h"
#include "panel_card.h"
#include "panel_frame.h"
#include "ui/kit/ask_dialog.h"
#include "ui/kit/big_button.h"
#include "ui/kit/info_card.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/send_action.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"

#include <QVBoxLayout>

namespace quorvane {

namespace {

// The layout is installed on the owner, so a panel may call this once.
QVBoxLayout* bareColumn(QWidget* owner) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    return column;
}

KeyedRows::Part noneCard(const QString& key, const QString& title) {
    // Key and title are captured by value because the card is built later, after the caller's
    // strings may be gone.
    return {QStringLiteral("none"),
            [key, title] { return new InfoCard({.title = title, .key = key}); }};
}

// The creator acts on anyone listed; a moderator on anyone but another moderator.
bool mayModerate(const QString& myRole, const LiveParticipant& p) {
    if (myRole == QLatin1String("creator")) return true;
    // A moderator's own row carries the moderator role too, so it gets no buttons. Roles other
    // than creator and moderator may act on nobody. The creator's row does not reach this check,
    // as draw() skips it first.
    return myRole == QLatin1String("moderator") && p.role != QLatin1String("moderator");
}

// A task that is finished at once, for callbacks that must return a task although their panel is
// gone.
QCoro::Task<> nothing() {
    co_return;
}

} // namespace

QString spectatorText(const LiveParticipant& p) {
    // With quality "720p", depth 2, branch "B", three children and the moderator role, the line
    // reads "Watching now · 720p · B nivel 2 · releu (3) · mod".
    QString text = QStringLiteral("Watching now · ") + p.quality;
    // An absent depth and depth 0 both leave the tree place out.
    if (p.depth && *p.depth >= 1)
        text += QStringLiteral(" · %1 nivel %2").arg(p.treeId.value_or(QString())).arg(*p.depth);
    if (p.children > 0) text += QStringLiteral(" · releu (%1)").arg(p.children);
    if (p.role == QLatin1String("moderator")) text += QStringLiteral(" · mod");
    return text;
}

SpectatorsPanel::SpectatorsPanel(LiveSession& session, Timers& timers, QWidget* parent)
    : QWidget(parent), m_session(&session) {
    setObjectName(QStringLiteral("spectators-panel"));
    m_frame = new PanelScaffold(QStringLiteral("Spectators"), QStringLiteral("spectators"), this);
    bareColumn(this)->addWidget(m_frame);
    connect(&session, &LiveSession::changed, this, &SpectatorsPanel::draw);
    // Shows what the session already knows, without waiting for the refresh asked for next.
    draw();
    session.refreshParticipants();
    // The handle stops the polling when the panel goes with its page.
    m_poll = timers.every(kPollMs, [this] {
        if (m_session) m_session->refreshParticipants();
    });
}

void SpectatorsPanel::draw() {
    // Once the session is gone, the rows drawn last stay as they are.
    if (!m_session) return;
    const LiveSession& live = *m_session;
    // The button callbacks outlive this call, so they take guarded pointers and copies of the id,
    // name and mute state, not references into the participant list.
    QPointer<LiveSession> s = m_session;
    QPointer<SpectatorsPanel> self(this);
    std::vector<KeyedRows::Part> parts;
    for (const LiveParticipant& p : live.participants()) {
        if (p.role == QLatin1String("creator")) continue;
        const qint64 id = p.userId;
        PanelEntry entry{.key = QString::number(id), .title = p.name, .text = spectatorText(p)};
        if (mayModerate(live.role(), p)) {
            // The tap sends the opposite of the state that chose the label, so a button reading
            // "Mute" mutes even if the participant has changed since this draw.
            const bool muted = p.chatMuted;
            const QString name = p.name;
            entry.actions = {
                {.label = QStringLiteral("Kick"),
                 .key = QStringLiteral("kick-%1").arg(id),
                 .tap =
                     [s, id] {
                         if (s) s->kick(id);
                     }},
                {.label = QStringLiteral("Ban"),
                 .key = QStringLiteral("ban-%1").arg(id),
                 .tap =
                     [self, id, name] {
                         if (self) self->askBan(id, name);
                     }},
                {.label = muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"),
                 .key = QStringLiteral("mute-%1").arg(id),
                 .tap =
                     [s, id, muted] {
                         if (s) s->muteChat(id, !muted);
                     }},
            };
        }
        parts.push_back(panelPart(std::move(entry)));
    }
    if (parts.empty())
        parts.push_back(
            noneCard(QStringLiteral("spectators-none"), QStringLiteral("Niciun spectator inca")));
    m_frame->showEntries(parts);
}

// The name is taken by value because the coroutine needs its own copy once it is suspended in the
// dialog.
QCoro::Task<> SpectatorsPanel::askBan(qint64 userId, QString name) {
    QPointer<SpectatorsPanel> self(this);
    enum { dayLong, permanent };
    const QList<AskDialog::Choice> choices{
        {.label = QStringLiteral("24h ban"), .key = QStringLiteral("ban-24h"), .value = dayLong},
        {.label = QStringLiteral("Permanent ban"),
         .key = QStringLiteral("ban-permanent"),
         .value = permanent,
         .primary = true},
    };
    const std::optional<int> answer = co_await askDialog(this, QStringLiteral("ban-dialog"),
                                                         QStringLiteral("Ban"), name, choices);
    // The panel is tested first, since reading m_session through a deleted one would be invalid.
    // No answer means no ban.
    if (!self || !answer || !self->m_session) co_return;
    // The 24-hour choice has value 0 and passes false; the permanent one has value 1 and passes
    // true.
    self->m_session->ban(userId, *answer == permanent);
}

LiveModeratorsPanel::LiveModeratorsPanel(LiveSession& session, Api& api, Timers& timers,
                                         QWidget* parent)
    : QWidget(parent), m_session(&session), m_api(api), m_timers(timers) {
    setObjectName(QStringLiteral("moderators-panel"));
    m_frame = new PanelScaffold(QStringLiteral("Moderators"), QStringLiteral("moderators"), this);
    bareColumn(this)->addWidget(m_frame);
    connect(&session, &LiveSession::changed, this, &LiveModeratorsPanel::draw);
    draw();
    // The add dialog offers the spectators as the server knows them now.
    session.refreshParticipants();
    load();
}

QCoro::Task<> LiveModeratorsPanel::load() {
    // The request captures the Api itself, not the panel, so making it does not go through this.
    Api* api = &m_api;
    co_await m_list.load([api] { return channel::moderators(*api); });
}

QCoro::Task<> LiveModeratorsPanel::settleAndLoad() {
    QPointer<LiveModeratorsPanel> self(this);
    // The panel may close during these 300 ms, hence the test before the list is read.
    co_await m_timers.sleep(kSettleMs);
    if (!self) co_return;
    co_await self->load();
}

QCoro::Task<> LiveModeratorsPanel::remove(qint64 userId) {
    // With the session gone nothing is sent, but the list is still read again.
    if (m_session) m_session->removeModerator(userId);
    co_await settleAndLoad();
}

QCoro::Task<> LiveModeratorsPanel::add() {
    QPointer<LiveModeratorsPanel> self(this);
    if (!m_session) co_return;
    // Only viewers with an account can be named moderators of the channel.
    QList<qint64> ids;
    QList<AskDialog::Choice> choices;
    for (const LiveParticipant& p : m_session->participants()) {
        if (p.role != QLatin1String("viewer") || p.guest) continue;
        // The choice's value is an index into ids, because it is an int while user ids are 64-bit.
        // If viewers 41 and 57 are the candidates, picking the second returns 1, which leads back
        // to 57.
        choices.push_back({.label = p.name,
                           .key = QStringLiteral("candidate-%1").arg(p.userId),
                           .value = int(ids.size())});
        ids.push_back(p.userId);
    }
    // With no candidates the dialog still opens and shows this text in place of choices.
    const QString text = ids.isEmpty() ? QStringLiteral("Niciun spectator cu cont") : QString();
    const std::optional<int> picked =
        co_await askDialog(this, QStringLiteral("moderator-candidates"),
                           QStringLiteral("Alege din spectatori"), text, choices);
    // The index is checked against ids, the list built before the dialog opened, so later changes
    // among the participants cannot shift the choice.
    if (!self || !picked || *picked < 0 || *picked >= ids.size()) co_return;
    // The session can end while the dialog is open, so it is tested again here.
    if (self->m_session) self->m_session->addModerator(ids[*picked]);
    co_await self->settleAndLoad();
}

void LiveModeratorsPanel::draw() {
    if (!m_session) return;
    const bool creator = m_session->role() == QLatin1String("creator");
    // The button is made once and kept across redraws. It is taken away if the role stops being
    // creator, and made again if the role returns.
    if (creator && !m_frame->bottom()) {
        auto* addButton = new BigButton(
            {.label = QStringLiteral("Add moderator"), .key = QStringLiteral("add-moderator")});
        QPointer<LiveModeratorsPanel> self(this);
        bindSend(addButton, [self] { return self ? self->add() : nothing(); });
        m_frame->setBottom(addButton);
    } else if (!creator && m_frame->bottom()) {
        m_frame->setBottom(nullptr);
    }

    // A loaded list wins over an error, and an error over the loading state.
    if (!m_list.value) {
        if (!m_list.error) {
            m_frame->frame()->showLoading();
            return;
        }
        const QString text = *m_list.error;
        QPointer<LiveModeratorsPanel> self(this);
        // The message is part of the key, so a different failure text gives the card a different
        // key.
        m_frame->showEntries({{QStringLiteral("failure|") + text, [text, self] {
                                   return listFailureCard(text, [self] {
                                       if (self) self->load();
                                   });
                               }}});
        return;
    }
    std::vector<KeyedRows::Part> parts;
    QPointer<LiveModeratorsPanel> self(this);
    for (const ChannelModerator& m : *m_list.value) {
        // A moderator the server lists without a whole-number id cannot be named in the live.
        PanelEntry entry{.key = m.userId ? QString::number(*m.userId)
                                         : QStringLiteral("unnamed-") + m.removalId + m.username,
                         .title = m.username,
                         .text = QStringLiteral("Can manage requests · kick · ban")};
        // Removal goes by user id, so an entry without one is listed with no button, even for the
        // creator.
        if (creator && m.userId) {
            const qint64 id = *m.userId;
            entry.actions.push_back(
                {.label = QStringLiteral("Remove"),
                 .key = QStringLiteral("remove-%1").arg(id),
                 .send = [self, id] { return self ? self->remove(id) : nothing(); }});
        }
        parts.push_back(panelPart(std::move(entry)));
    }
    if (parts.empty())
        parts.push_back(
            noneCard(QStringLiteral("moderators-none"), QStringLiteral("Niciun moderator")));
    m_frame->showEntries(parts);
}

LiveBanListPanel::LiveBanListPanel(Api& api, QWidget* parent) : QWidget(parent), m_api(api) {
    setObjectName(QStringLiteral("bans-panel"));
    QPointer<LiveBanListPanel> self(this);
    // The body must exist before draw() and load(), because draw() uses it without a test.
    m_body = new BanListBody([self](qint64 banId) { return self ? self->unban(banId) : nothing(); },
                             this);
    bareColumn(this)->addWidget(m_body);
    draw();
    load();
}

QCoro::Task<> LiveBanListPanel::load() {
    Api* api = &m_api;
    co_await m_list.load([api] { return channel::bans(*api); });
}

QCoro::Task<> LiveBanListPanel::unban(qint64 banId) {
    QPointer<LiveBanListPanel> self(this);
    Api* api = &m_api;
    // The message is held until the panel has been tested, so success and failure pass the same
    // check before the panel is touched.
    std::optional<QString> failed;
    try {
        co_await channel::unban(*api, banId);
    } catch (const std::exception& e) {
        failed = failureText(e);
    }
    if (!self) co_return;
    if (failed) {
        showToast(self, *failed);
        co_return;
    }
    // The list is read from the server again instead of dropping the row here, so it shows what
    // the server holds.
    co_await self->load();
}

void LiveBanListPanel::draw() {
    if (m_list.value) {
        m_body->showBans(*m_list.value);
    } else if (m_list.error) {
        QPointer<LiveBanListPanel> self(this);
        // The retry callback may be pressed much later, so it holds a guarded pointer to the
        // panel.
        m_body->showFailure(*m_list.error, [self] {
            if (self) self->load();
        });
    } else {
        m_body->frame()->showLoading();
    }
}

} // namespace quorvane
