/*
 * Toggles a group document in a running live: if one is being presented it is closed, otherwise
 * the user picks a group and then a file. The group comes from the session when it has one, else
 * from a page listing the user's groups, which hands the chosen id back through the router. The
 * pickers are awaited, so the widget and the session are held weakly and tested again after each
 * wait.
 */
#include "live_document.h"

#include "core/route_path.h"
#include "features/docs/screens/docs_pick.h"
#include "features/groups/groups_service.h"
#include "live/live_session.h"
#include "ui/app_context.h"
#include "ui/kit/icons.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"
#include "ui/router/page_history.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>

namespace quorvane {

namespace {

// Both pointers become null when their object is destroyed, so they are tested before the session
// is asked about its state. A session that still exists but has ended or been disposed counts as
// gone too.
bool stillThere(const QPointer<QWidget>& from, const QPointer<LiveSession>& session) {
    return from && session && !session->ended() && !session->disposed();
}

QPushButton* groupCard(const GroupView& g, QWidget* parent) {
    auto* card = new QPushButton(parent);
    card->setObjectName(QStringLiteral("live-doc-group-") + g.group.id);
    card->setCursor(Qt::PointingHandCursor);
    // The button's size hint comes from its own text and icon, both empty here, and not from the
    // inner layout. This minimum gives the row its height: 56 less margins of 8 and 8 leaves 40.
    card->setMinimumHeight(56);
    card->setStyleSheet(QStringLiteral("QPushButton { background: white; border: 1px solid #E2E5EA;"
                                       " border-radius: 12px; text-align: left; }"
                                       " QPushButton:hover { background: #F3F4F6; }"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(12);
    auto* icon = new QLabel(card);
    icon->setPixmap(Icons::pixmap(Icons::folder(Palette::of(Palette::indigo)), 22, card));
    row->addWidget(icon);
    auto* name = new QLabel(g.group.name, card);
    name->setObjectName(QStringLiteral("live-doc-group-name"));
    // Keeps a group name containing markup from being rendered as rich text.
    name->setTextFormat(Qt::PlainText);
    name->setStyleSheet(QStringLiteral("font-weight: 700; color: #111827;"));
    row->addWidget(name, 1);
    auto* chevron = new QLabel(card);
    chevron->setPixmap(Icons::pixmap(Icons::chevronRight(Palette::of(Palette::muted)), 18, card));
    row->addWidget(chevron);
    for (QLabel* l : {icon, name, chevron})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return card;
}

} // namespace

GroupPickPage::GroupPickPage(const std::vector<GroupView>& groups, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("live-doc-groups"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Palette::of(Palette::page));
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScreenFrame({.scrollKey = QStringLiteral("live-doc-groups-scroll"),
                               .emptyKey = QStringLiteral("live-doc-groups-empty")});
    m_frame->setTopBar(new TopBar(
        {.title = QStringLiteral("Documentele cărui grup?"), .showBack = true, .showHome = false}));
    layout->addWidget(m_frame);
    if (groups.empty()) {
        m_frame->showEmpty(QStringLiteral("Nu ești în niciun grup."));
        return;
    }
    for (const GroupView& g : groups) {
        auto* card = groupCard(g, this);
        // The click handler outlives the loop and the caller's vector, so it captures a copy of
        // the id.
        const QString id = g.group.id;
        connect(card, &QPushButton::clicked, this, [this, id] { choose(id); });
        m_frame->column()->addWidget(card);
    }
    m_frame->showContent();
}

QCoro::Task<std::optional<QString>> GroupPickPage::pick(QWidget* context,
                                                        std::vector<GroupView> groups) {
    PushResult closed = pushPage(context, new GroupPickPage(groups));
    const std::any value = co_await closed;
    // The pointer form of any_cast yields null for an empty or differently typed result, so
    // closing the page without a choice becomes nullopt instead of an exception.
    if (const auto* id = std::any_cast<QString>(&value)) co_return *id;
    co_return std::nullopt;
}

void GroupPickPage::choose(const QString& groupId) {
    // The value must be held as a QString, the exact type pick() casts to.
    if (Router* router = Router::forNavigation(this)) router->pop(std::any(groupId));
}

QCoro::Task<> liveDocument(QWidget* context, LiveSession& session, ScreenPick pick) {
    // Taken before the first wait, because the reference and raw pointer passed in may dangle
    // after it.
    const QPointer<QWidget> from(context);
    const QPointer<LiveSession> s(&session);
    if (session.presentDocId()) {
        // Only the document goes; a screen being sent goes on.
        session.closeDoc();
        co_return;
    }
    std::optional<QString> groupId = session.groupId();
    if (!groupId) {
        // Without a router or a groups service the list stays empty, and the page shows its empty
        // message.
        std::vector<GroupView> groups;
        if (Router* router = Router::of(context); router && router->context().groups)
            groups = router->context().groups->groups();
        groupId = co_await GroupPickPage::pick(context, std::move(groups));
    }
    if (!groupId || !stillThere(from, s)) co_return;
    // A newer pick takes this one over: it then ends with nothing.
    const std::optional<DocFile> file = co_await DocsPick::start(
        from, RoutePath(QStringLiteral("/groups")).id(*groupId).add(QStringLiteral("docs")));
    if (!file || !stillThere(from, s)) co_return;
    co_await s->presentDoc(file->id, file->name, std::move(pick));
}

} // namespace quorvane
