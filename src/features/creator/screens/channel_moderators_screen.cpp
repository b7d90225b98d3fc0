/*
 * Runs the moderators page: it loads the list, shows it as keyed cards, and adds or removes a
 * moderator on request. Opening, returning and retrying go through the reload queue, while a
 * successful edit awaits load() directly. Each load ends up in shown(), which reads the loader's
 * error and value and picks between the list, the empty card and the failure card. The edits are
 * coroutines that may outlive the widget, so they hold a QPointer to it and check that before
 * touching the screen again.
 */
#include "channel_moderators_screen.h"

#include "ban_list_body.h"
#include "core/failure.h"
#include "core/session.h"
#include "ui/kit/ask_dialog.h"
#include "ui/kit/big_button.h"
#include "ui/kit/info_card.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/send_action.h"
#include "ui/kit/small_action.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvane {

ChannelModeratorsScreen::ChannelModeratorsScreen(Session& session, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_session(session),
      m_reloads([this] { return load(); }) {
    setObjectName(QStringLiteral("channel-moderators"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_frame = new ScreenFrame({.scrollKey = QStringLiteral("moderators-scroll"),
                               .loadingKey = QStringLiteral("moderators-loading")},
                              this);
    m_frame->setTopBar(new TopBar({.title = QStringLiteral("Moderators"), .showHome = true}));
    m_rows = new KeyedRows(10, m_frame->body());
    m_rows->setObjectName(QStringLiteral("moderator-rows"));
    m_frame->column()->addWidget(m_rows);
    m_frame->column()->addStretch(1);
    layout->addWidget(m_frame, 1);

    // The button's strip is a sibling of the frame, not part of its scrolling column, so it stays
    // in place while the list scrolls.
    auto* bottom = new QWidget(this);
    auto* bottomColumn = new QVBoxLayout(bottom);
    bottomColumn->setContentsMargins(16, 8, 16, 16);
    m_add = new BigButton(
        {.label = QStringLiteral("Add moderator"), .key = QStringLiteral("add-moderator")});
    bottomColumn->addWidget(m_add);
    bindSend(m_add, [this] { return add(); });
    layout->addWidget(new PhoneBody({.child = bottom, .maxWidth = 520, .wrapHeight = true}));

    // Loading starts last because its outcome reaches shown(), which uses the frame and the rows
    // created above.
    m_frame->showLoading();
    m_reloads.now();
}

void ChannelModeratorsScreen::refreshOnReturn() {
    m_reloads.now();
}

QCoro::Task<> ChannelModeratorsScreen::load() {
    // The lambda refers to the session's Api, so the session must live at least as long as a
    // running load.
    Api& api = m_session.api();
    // A local, not a temporary of the awaited call (GCC 12 destroys a
    // capturing temporary there twice).
    ScreenLoader<QList<ChannelModerator>>::Call call = [&api] { return channel::moderators(api); };
    co_await m_loader.load(std::move(call));
}

void ChannelModeratorsScreen::shown() {
    if (m_loader.error) {
        // The text is copied first, so the card below does not depend on what toastFailure()
        // leaves in the loader.
        const QString failure = *m_loader.error;
        m_loader.toastFailure();
        // A list already shown stays as it was.
        if (!m_loader.value) {
            // No value means no load has succeeded yet, so there is no list to keep and the
            // failure takes its place. Its retry joins the same queue as the other reloads.
            m_rows->show(std::vector<KeyedRows::Part>{
                {QStringLiteral("failure|") + failure, [this, failure] {
                     return listFailureCard(failure, [this] { m_reloads.now(); });
                 }}});
            m_frame->showContent();
        }
        return;
    }
    if (!m_loader.value) return;
    const QList<ChannelModerator>& moderators = *m_loader.value;
    std::vector<KeyedRows::Part> parts;
    if (moderators.isEmpty())
        parts.push_back(
            {QStringLiteral("none"), [] {
                 return new InfoCard(
                     {.title = QStringLiteral("Niciun moderator"),
                      .subtitle = QStringLiteral("Moderatorii pot gestiona cereri, kick, ban."),
                      .key = QStringLiteral("moderators-none")});
             }});
    for (qsizetype i = 0; i < moderators.size(); ++i) {
        const ChannelModerator& m = moderators[i];
        // Without a removal id the card is told apart by its place only.
        const QString key = m.removalId.isEmpty() ? QStringLiteral("moderator-at-%1").arg(i)
                                                  : QStringLiteral("moderator-") + m.removalId;
        // The removal id is part of the key, so a card's "Remove" stays tied to one moderator: id
        // "7" gives "moderator-7" and "remove-7". Only the username can change under the same key,
        // and the last callback updates it.
        parts.push_back(
            {key,
             [this, m, key] {
                 QWidget* trailing = nullptr;
                 if (!m.removalId.isEmpty()) {
                     auto* drop = new SmallAction({.label = QStringLiteral("Remove"),
                                                   .filled = true,
                                                   .key = QStringLiteral("remove-") + m.removalId});
                     // The id is captured by itself, as a copy, so the action needs neither the
                     // card nor the list entry when it runs.
                     bindSend(drop, [this, id = m.removalId] { return remove(id); });
                     trailing = drop;
                 }
                 return new InfoCard(
                     {.title = m.username,
                      .subtitle = QStringLiteral("Can manage requests · kick · ban"),
                      .trailing = trailing,
                      .key = key});
             },
             [m](QWidget* w) { static_cast<InfoCard*>(w)->titleLabel()->setText(m.username); }});
    }
    m_rows->show(parts);
    m_frame->showContent();
}

QCoro::Task<> ChannelModeratorsScreen::add() {
    QPointer<ChannelModeratorsScreen> self(this);
    // Named apart from the wait: g++ 12 mishandles temporaries inside co_await.
    AskText ask{.key = QStringLiteral("add-moderator-ask"),
                .title = QStringLiteral("Add moderator"),
                .hint = QStringLiteral("username"),
                .cancel = QStringLiteral("Cancel"),
                .ok = QStringLiteral("Add")};
    const std::optional<QString> typed = co_await askText(this, std::move(ask));
    // The screen may be gone by the time the dialog is answered, so self is tested before any
    // member is used.
    if (!self || !typed) co_return;
    // "  ana " is sent as "ana", and a name of spaces alone ends here without a request.
    const QString name = typed->trimmed();
    if (name.isEmpty()) co_return;
    try {
        co_await channel::addModerator(m_session.api(), name);
    } catch (const std::exception& e) {
        if (self) showToast(self, failureText(e));
        co_return;
    }
    if (!self) co_return;
    // Awaited, so the action bound to the button ends only after the reload has finished.
    co_await load();
}

// The id is taken by value because it must survive the wait, during which the card that supplied
// it may be replaced.
QCoro::Task<> ChannelModeratorsScreen::remove(QString removalId) {
    QPointer<ChannelModeratorsScreen> self(this);
    try {
        co_await channel::removeModerator(m_session.api(), removalId);
    } catch (const std::exception& e) {
        // The list stays as it was until the next load.
        if (self) showToast(self, failureText(e));
        co_return;
    }
    // The removal has gone through on the server even if the page was closed meanwhile; only the
    // reload is skipped.
    if (!self) co_return;
    co_await load();
}

} // namespace quorvane
