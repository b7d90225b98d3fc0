/*
 * Fetches the notices, shows the unread ones as cards, marks everything read on the server and
 * fetches once more for late arrivals. m_notices is the state that load() and open() change and
 * draw() turns into cards; while it holds no value, the busy bar is shown. A tap on a card queues
 * open(), which drops that notice and pushes its route.
 */
#include "notifications_screen.h"

#include "core/failure.h"
#include "core/route_path.h"
#include "core/session.h"
#include "shell_page.h"
#include "ui/kit/bottom_nav.h"
#include "ui/kit/info_card.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QSet>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// A reply that isn't an object throws, and load() shows that as a toast; a missing or non-array
// "items" just gives an empty list.
std::vector<NotificationItem> itemsOf(const Json& reply) {
    if (!reply.is_object()) throw Failure(QStringLiteral("Răspuns neașteptat de la server"));
    std::vector<NotificationItem> out;
    if (const auto it = reply.find("items"); it != reply.end() && it->is_array())
        for (const Json& item : *it)
            out.push_back(NotificationItem::fromJson(item));
    return out;
}

} // namespace

std::optional<QString> noticeRoute(const NotificationItem& notice) {
    // The type is tested before the live id, so a "group_invite" that also carries a live id still
    // leads to "/groups".
    if (notice.type == QLatin1String("group_invite") || notice.type == QLatin1String("call_missed"))
        return QStringLiteral("/groups");
    if (notice.liveId) return RoutePath(QStringLiteral("/live")).id(*notice.liveId).text();
    return std::nullopt;
}

NotificationsScreen::NotificationsScreen(Session& session, QWidget* parent)
    : QWidget(parent), m_session(session) {
    setObjectName(QStringLiteral("inbox"));
    QVBoxLayout* column = shellPage(
        this,
        new TopBar({.title = QStringLiteral("Anunțuri"), .showBack = false, .showHome = true}),
        new BottomNav(BottomNav::inboxTab, 0));
    QWidget* list = column->parentWidget();
    auto* intro =
        new QLabel(QStringLiteral("Ce s-a întâmplat cât timp nu ai fost în aplicație"), list);
    intro->setObjectName(QStringLiteral("notices-intro"));
    intro->setWordWrap(true);
    column->addWidget(intro);
    m_list = new QVBoxLayout;
    m_list->setSpacing(10);
    column->addLayout(m_list);
    column->addStretch(1);
    // Drawn before loading, so the busy bar stands there while the first request runs.
    draw();
    load();
}

QCoro::Task<> NotificationsScreen::load() {
    QPointer<NotificationsScreen> self(this);
    Api& api = m_session.api();
    try {
        const std::vector<NotificationItem> before =
            itemsOf(co_await api.get(QStringLiteral("/notifications")));
        // The screen may be destroyed during any wait, so self is checked after each one before a
        // member is touched.
        if (!self) co_return;
        std::vector<NotificationItem> unread;
        for (const NotificationItem& n : before)
            if (!n.read) unread.push_back(n);
        m_notices = unread;
        draw();

        // Sent only after the unread notices are drawn: if the first request fails, nothing gets
        // marked read.
        co_await api.post(QStringLiteral("/notifications/read-all"));
        if (!self) co_return;

        // What arrived between the two requests is now marked read: show it too.
        const std::vector<NotificationItem> after =
            itemsOf(co_await api.get(QStringLiteral("/notifications")));
        if (!self) co_return;
        // Built from all of `before`, read ones included, so old notices don't return as new. With
        // 1 (read) and 2 (unread) before, and 1, 2, 3 after, only 3 is added.
        QSet<qint64> known;
        for (const NotificationItem& n : before)
            known.insert(n.id);
        bool added = false;
        for (const NotificationItem& n : after) {
            if (known.contains(n.id)) continue;
            // Keeps an id that is repeated within the second reply from being added twice.
            known.insert(n.id);
            if (!m_notices) m_notices.emplace();
            m_notices->push_back(n);
            added = true;
        }
        if (added) draw();
    } catch (const std::exception& e) {
        if (self) showToast(this, failureText(e));
    }
}

// The notice must not refer into m_notices, since erasing moves elements while its id is still
// being compared; the queued call passes its own copy.
void NotificationsScreen::open(const NotificationItem& notice, const QString& route) {
    if (m_notices)
        std::erase_if(*m_notices, [&](const NotificationItem& n) { return n.id == notice.id; });
    QPointer<Router> router(Router::forNavigation(this));
    draw();
    if (router) router->push(route);
}

// Rebuilds the list from nothing on each call: a busy bar without a value, one explaining card for
// an empty list, otherwise a card for each notice.
void NotificationsScreen::draw() {
    clearLayout(m_list);
    if (!m_notices) {
        auto* busy = new QProgressBar;
        busy->setObjectName(QStringLiteral("inbox-loading"));
        busy->setRange(0, 0);
        busy->setMaximumHeight(6);
        m_list->addWidget(busy);
        return;
    }
    if (m_notices->empty()) {
        m_list->addWidget(new InfoCard(
            {.title = QStringLiteral("Nimic nou"),
             .subtitle = QStringLiteral(
                 "Aici apar apelurile nepreluate, invitațiile în grupuri și live-urile începute."),
             .key = QStringLiteral("inbox-empty")}));
        return;
    }
    for (const NotificationItem& n : *m_notices) {
        const auto route = noticeRoute(n);
        InfoCard::Args args{
            .title = n.title, .subtitle = n.body, .key = QStringLiteral("notice-%1").arg(n.id)};
        // Only a notice with a route gets the chevron and a tap handler. The handler copies the
        // notice and the route, because both loop variables are gone by the time of a tap.
        if (route) {
            auto* chevron = new QLabel(QStringLiteral("›"));
            chevron->setObjectName(QStringLiteral("notice-chevron"));
            args.trailing = chevron;
            args.onTap = [this, n, r = *route] {
                // Drawn anew after the tap returns: the card is still handling its event.
                QMetaObject::invokeMethod(
                    this, [this, n, r] { open(n, r); }, Qt::QueuedConnection);
            };
        }
        m_list->addWidget(new InfoCard(args));
    }
}

} // namespace quorvane
