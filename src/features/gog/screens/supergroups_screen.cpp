/*
 * Lists the user's supergroups together with the groups that are in none, and wraps that list in a
 * scrolling page. A load reads the supergroups first, then the state of each eligible group
 * through a few coroutines that share one GogReads, and publishes both lists as one value.
 * Rebuilding turns that value into keyed cards whose keys spell out what the cards show. Pressing
 * a card opens the composition of a supergroup or the sheet of a group, and closing the sheet
 * loads again.
 */
#include "supergroups_screen.h"

#include "core/api.h"
#include "core/counted.h"
#include "core/route_path.h"
#include "core/session.h"
#include "features/gog/gog_api.h"
#include "features/gog/gog_dates.h"
#include "features/groups/groups_service.h"
#include "gog_controls.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

namespace quorvane {

namespace {

// The shared state of the workers that read the groups' supergroup states.
struct GogReads {
    // ids and results run in parallel: results[i] answers ids[i], so results must be resized to
    // match before a worker starts.
    std::vector<QString> ids;
    std::vector<std::optional<GroupGog>> results;
    // The index of the next id to hand out, shared by all workers.
    size_t next = 0;
    bool failed = false;
};

// Takes the next unread id until none is left or a read failed.
QCoro::Task<> readGroupGogs(Api* api, std::shared_ptr<GogReads> reads) {
    // A failure seen by one worker stops the others from taking further ids; reads already in
    // flight still run to their end.
    while (!reads->failed && reads->next < reads->ids.size()) {
        // The test and the increment have no suspension between them, so workers that interleave
        // at co_await never take the same id.
        const size_t i = reads->next++;
        try {
            GogApi client(*api);
            GroupGog state = co_await client.groupGog(reads->ids[i]);
            reads->results[i] = std::move(state);
        } catch (...) {
            // The exception stops here and becomes a flag, so awaiting a worker does not throw and
            // reload() can wait for all of them before it fails.
            reads->failed = true;
        }
    }
}

} // namespace

QString independentLine(const GroupGog& state) {
    // A pending request wins over the date: the group has already asked, so when it may ask no
    // longer matters.
    if (state.pending) return QStringLiteral("grup independent · cererea de afiliere e la vot");
    if (gogReached(state.canJoinAt))
        return QStringLiteral("grup independent · poate cere afilierea");
    // Dereferences canJoinAt, so this line counts on gogReached having taken the empty case.
    return QStringLiteral("grup independent · afilierea de la ") + gogDay(*state.canJoinAt);
}

// This text is also part of the card's key, so a new count of groups or members makes a new card.
QString gogCountLine(const GogView& view) {
    return QStringLiteral("%1 %2 · ")
               .arg(view.groups)
               .arg(view.gog.level <= 1 ? QStringLiteral("grupuri")
                                        : QStringLiteral("supergrupuri")) +
           memberCount(view.members);
}

SupergroupsSection::SupergroupsSection(Session& session, GroupsService& groups, QWidget* parent)
    : QWidget(parent), m_session(session), m_groups(groups),
      m_reloads([this] { return reload(); }) {
    setObjectName(QStringLiteral("supergroups-section"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 12, 16, 24);
    m_layout->setSpacing(10);
    // The stretches centre the empty text and keep the lists at the top.
    m_layout->addStretch(0);
    m_rows = new KeyedRows(10);
    m_layout->addWidget(m_rows);
    m_layout->addStretch(1);
    // Draws from the empty lists before the first load, and needs m_layout and m_rows to be in
    // place. Until a load succeeds the section therefore shows the empty text.
    rebuild();
    m_reloads.now();
    // Every change, whatever group it names: a burst ends in one more load.
    connect(&m_groups, &GroupsService::changes, this,
            [this](const std::optional<QString>&) { m_reloads.trigger(); });
}

QCoro::Task<> SupergroupsSection::reload() {
    // A failed read keeps what the lists showed.
    co_await m_loader.load([this]() -> QCoro::Task<Lists> {
        // Copies, not references: the service's memberships may change while the reads below are
        // awaited. Kept are groups whose tier can form supergroups, where the user is more than
        // pending and no supergroup is recorded.
        std::vector<GroupView> kept;
        for (const GroupView& m : m_groups.groups())
            if (formsSupergroups(m.group.tier) && m.myRole != MemberRole::pending &&
                !m.group.supergroupId)
                kept.push_back(m);
        Api* api = &m_session.api();
        GogApi client(*api);
        Lists lists;
        // Awaited before any worker starts, so if this read throws, no group is read at all.
        lists.gogs = co_await client.mine();
        // Each worker holds a share of this state, so it lives as long as the last one that uses
        // it.
        auto reads = std::make_shared<GogReads>();
        for (const GroupView& m : kept)
            reads->ids.push_back(m.group.id);
        reads->results.resize(kept.size());
        // A few reads at once, each worker taking the next id; the results keep
        // the memberships' order.
        std::vector<QCoro::Task<>> workers;
        // The number of workers is the smaller of the limit and the groups: 4 groups get 4
        // workers, while 10 groups get 6, and ids 7 to 10 go to whichever workers finish first.
        for (int i = 0; i < gogReadsAtOnce && size_t(i) < kept.size(); ++i)
            workers.push_back(readGroupGogs(api, reads));
        // The tasks began running when they were created, so awaiting them in turn only waits for
        // the end and does not put the reads in sequence.
        for (auto& w : workers)
            co_await w;
        // Thrown only after every worker has ended. One failed read discards the whole load, so a
        // partial list is not shown.
        if (reads->failed) throw std::runtime_error("a supergroup read failed");
        // A group whose own state already names a supergroup is left out, even though its
        // membership listed none.
        for (size_t i = 0; i < kept.size(); ++i)
            if (reads->results[i] && !reads->results[i]->gog)
                lists.independent.emplace_back(kept[i], *reads->results[i]);
        co_return lists;
    });
}

void SupergroupsSection::rebuild() {
    const Lists& l = lists();
    const bool empty = l.gogs.empty() && l.independent.empty();
    // With 1 above and 1 below, the spare height is split evenly and the text sits in the middle;
    // with 0 above, it all goes below the cards.
    m_layout->setStretch(0, empty ? 1 : 0);
    std::vector<KeyedRows::Part> parts;
    if (empty) {
        parts.push_back({QStringLiteral("empty"), [] {
                             auto* none = gogLabel(
                                 QStringLiteral("Grupurile tale nu sunt încă în niciun supergrup."),
                                 Palette::muted, QStringLiteral("supergroups-empty"));
                             none->setAlignment(Qt::AlignCenter);
                             return none;
                         }});
    } else {
        // No heading of its own: the screen's top bar already says
        // "Supergrupurile mele", and a heading under it said it twice.
        // A card is remade only when what it shows changed.
        for (const Independent& item : l.independent)
            parts.push_back({QStringLiteral("independent|") + item.first.group.id +
                                 QLatin1Char('|') + item.first.group.name + QLatin1Char('|') +
                                 independentLine(item.second),
                             [this, &item] { return independentCard(item); }});
        // The functions that make cards refer to items inside the loaded lists, so they are valid
        // only until the next load replaces those lists.
        for (const GogView& view : l.gogs) {
            // Leader and group name both go into the key, so a change of either remakes the card.
            // It stays empty when nobody leads now.
            QString leads;
            if (view.leaderNow)
                leads = (view.leaderNow->leader ? view.leaderNow->leader->name : QString()) +
                        QLatin1Char('|') + view.leaderNow->groupName;
            parts.push_back({QStringLiteral("gog|") + view.gog.id + QLatin1Char('|') +
                                 gogTitle(view.gog.name, view.gog.level) + QLatin1Char('|') +
                                 gogCountLine(view) + QLatin1Char('|') + leads,
                             [this, &view] { return gogCard(view); }});
        }
    }
    m_rows->show(parts);
}

// The handler captures a copy of the id and the labels copy their texts, so the card does not
// depend on item after it is built.
QWidget* SupergroupsSection::independentCard(const Independent& item) {
    const QString id = item.first.group.id;
    auto* card =
        new GogCard(QStringLiteral("gog-independent-") + id, [this, id] { openSheet(id); });
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 10, 10);
    row->setSpacing(12);
    auto* icon = new QLabel;
    icon->setPixmap(Icons::pixmap(Icons::tree(Palette::of(Palette::green)), 22, icon));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QLabel(item.first.group.name);
    name->setFont(kitFont(0, QFont::Bold));
    texts->addWidget(name);
    texts->addWidget(
        gogLabel(independentLine(item.second), Palette::muted, QStringLiteral("gog-status-") + id));
    row->addLayout(texts, 1);
    auto* chevron = new QLabel;
    chevron->setPixmap(Icons::chevronRight(Palette::of(Palette::muted)).pixmap(18, 18));
    row->addWidget(chevron);
    return card;
}

QWidget* SupergroupsSection::gogCard(const GogView& view) {
    const QString id = view.gog.id;
    // Looks up the router at the time of the press and does nothing if there is none. Both
    // handlers below hold a copy of this function.
    auto push = [this](QString location) {
        if (Router* r = Router::forNavigation(this)) r->push(location);
    };
    const QString base = RoutePath("/gog").id(id);
    // The card itself leads to the composition, one step deeper than the supergroup's own page,
    // which the menu button opens.
    auto* card = new GogCard(QStringLiteral("gog-") + id,
                             [push, base] { push(base + QStringLiteral("/grupuri")); });
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 10, 10);
    row->setSpacing(12);
    auto* icon = new QLabel;
    icon->setPixmap(Icons::pixmap(Icons::tree(Palette::of(Palette::indigo)), 22, icon));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(gogTitle(view.gog.name, view.gog.level));
    title->setFont(kitFont(0, QFont::Bold));
    title->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(
        gogLabel(gogCountLine(view), Palette::muted, QStringLiteral("gog-count-") + id));
    if (view.leaderNow) {
        // The leading group may have no leader of its own; the dash then stands for the name and
        // the group is still shown.
        const QString who =
            view.leaderNow->leader ? view.leaderNow->leader->name : QStringLiteral("—");
        texts->addWidget(gogLabel(QStringLiteral("Conduce: ") + who + QStringLiteral(" (") +
                                      view.leaderNow->groupName + QStringLiteral(")"),
                                  Palette::muted, QStringLiteral("gog-leads-") + id));
    }
    row->addLayout(texts, 1);
    row->addWidget(new GogMenuButton(
        true, [push, base] { push(base); }, QStringLiteral("gog-menu-") + id));
    return card;
}

// The id is taken by value because the coroutine outlives the press that started it. Whatever was
// done in the sheet, closing it asks for a load, provided the section still exists.
QCoro::Task<> SupergroupsSection::openSheet(QString groupId) {
    QPointer<SupergroupsSection> self(this);
    co_await showGroupGogSheet(this, m_session, m_groups, groupId);
    if (self) self->m_reloads.now();
}

SupergroupsScreen::SupergroupsScreen(Session& session, GroupsService& groups, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("supergroups-screen"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TopBar(
        {.title = QStringLiteral("Supergrupurile mele"), .showBack = true, .showHome = true}));
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the section grow to the height of the viewport, which gives its stretches the room to
    // centre the empty text.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_section = new SupergroupsSection(session, groups);
    // The scroll area takes ownership of the section; m_section is only a pointer for access.
    scroll->setWidget(m_section);
    layout->addWidget(scroll, 1);
    page->addWidget(new PhoneBody({.child = column, .maxWidth = 520}), 1);
}

} // namespace quorvane
