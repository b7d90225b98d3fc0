/*
 * Shows a group's events beside the votes that lead to them. load() fetches the decisions and the
 * events as one value, and shown() then gives the page the years to filter by. The stage callback
 * reads that value through loaded(), filters and sorts it, and returns row factories. Reloads come
 * from the constructor, a return to the page, a change reported by the groups service, or the menu
 * and refresh handlers.
 */
#include "group_events_screen.h"

#include "core/api.h"
#include "core/live_records.h"
#include "core/route_path.h"
#include "features/decisions/vote_stages.h"
#include "features/evenimente/evenimente_api.h"
#include "features/groups/groups_service.h"
#include "features/help/screens/doc_info_button.h"
#include "ui/kit/theme.h"
#include "ui/router/page_history.h"
#include "ui/router/placeholder_screen.h"
#include "vote_stage.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvane {

namespace {

// Both an empty and an unreadable text give no start. The result is in local time because the year
// is taken from it: 2024-12-31T23:30Z is already 2025 for a user at UTC+2.
std::optional<QDateTime> startOf(const Eveniment& e) {
    if (e.inceput.isEmpty()) return std::nullopt;
    auto dt = parseIsoDateTime(e.inceput);
    if (!dt) return std::nullopt;
    return dt->toLocalTime();
}

// The unknown state gives an empty text, which EventRow leaves out. There is no default case, so a
// compiler can warn when a new state is added without a text.
QString stateText(EvStare s) {
    switch (s) {
    case EvStare::trecut:
        return QStringLiteral("Încheiat");
    case EvStare::inCurs:
        return QStringLiteral("În desfășurare");
    case EvStare::viitor:
        return QStringLiteral("Urmează");
    case EvStare::propus:
        return QStringLiteral("Propus");
    case EvStare::unknown:
        break;
    }
    return {};
}

} // namespace

EventRow::EventRow(const Eveniment& e, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ev-row-") + e.id);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    auto* title = new QLabel(e.titlu);
    title->setFont(kitFont(0, QFont::Bold));
    title->setWordWrap(true);
    layout->addWidget(title);
    // Only parts with text are joined, so an event without a readable day shows just "Propus",
    // with no stray separator.
    QStringList parts;
    if (const QString day = voteDayTime(e.inceput); !day.isEmpty()) parts << day;
    if (const QString st = stateText(e.stare); !st.isEmpty()) parts << st;
    auto* sub = new QLabel(parts.join(QStringLiteral(" · ")));
    sub->setFont(kitFont(-1));
    QPalette pal = sub->palette();
    pal.setColor(QPalette::WindowText, Palette::of(Palette::muted));
    sub->setPalette(pal);
    layout->addWidget(sub);
}

// The pointers returned lead into the events argument and stay valid only while that vector is
// neither changed nor destroyed.
std::vector<const Eveniment*> eventsFor(const std::vector<Eveniment>& events,
                                        const ProcessFilter& filter,
                                        const std::function<bool(EvStare)>& state,
                                        bool newestFirst) {
    struct Kept {
        const Eveniment* event;
        std::optional<QDateTime> start;
    };
    std::vector<Kept> kept;
    for (const Eveniment& e : events) {
        if (!state(e.stare)) continue;
        const auto start = startOf(e);
        if (!filter.inPeriod(start)) continue;
        // The search covers title, id and description. The spaces keep the end of one from joining
        // the start of the next into a false match.
        const QString text =
            e.titlu + QLatin1Char(' ') + e.id + QLatin1Char(' ') + e.descriere.value_or(QString());
        if (filter.hit(text, start)) kept.push_back({&e, start});
    }
    // Compared as instants, not texts: starts written with other offsets or
    // precision still order by time.
    std::stable_sort(kept.begin(), kept.end(), [newestFirst](const Kept& a, const Kept& b) {
        // An event with a start goes before one without, in either direction. Two without a start
        // compare as equal, which the sort needs for a consistent order, and the stable sort then
        // keeps them as they came.
        if (!a.start || !b.start) return a.start.has_value() && !b.start.has_value();
        return newestFirst ? *a.start > *b.start : *a.start < *b.start;
    });
    std::vector<const Eveniment*> out;
    for (const Kept& k : kept)
        out.push_back(k.event);
    return out;
}

GroupEventsScreen::GroupEventsScreen(GroupsService& groups, Api& api, QString groupId,
                                     bool mayCreate, bool mayPropose, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_groups(groups), m_api(api),
      m_id(std::move(groupId)), m_reloads([this] { return load(); }) {
    setObjectName(QStringLiteral("group-events-screen"));
    ProcessPage::Config config;
    config.title = QStringLiteral("Evenimente");
    config.keyPrefix = QStringLiteral("evp");
    config.groupId = m_id;
    // Works before the first load too, since loaded() then returns the empty m_none. The three
    // conditions do not overlap, and an event of unknown state meets none of them, so it appears
    // in no list.
    config.stages = [this](const ProcessFilter& filter) {
        const auto coming = [](EvStare s) { return s == EvStare::viitor || s == EvStare::inCurs; };
        const auto past = [](EvStare s) { return s == EvStare::trecut; };
        const auto proposed = [](EvStare s) { return s == EvStare::propus; };
        std::vector<ProcessStage> stages;
        // This stage is built from the events themselves, not from votes. Coming and current
        // events share one sub-section, earliest first; past ones are listed newest first.
        stages.push_back(
            ProcessStage{QStringLiteral("decise"),
                         QStringLiteral("Decise"),
                         {ProcessSub{QStringLiteral("running"), QStringLiteral("În curs"),
                                     subColor(VoteSub::running), rows(filter, coming, false)},
                          ProcessSub{QStringLiteral("done"), QStringLiteral("Efectuate"),
                                     subColor(VoteSub::accepted), rows(filter, past, true)}}});
        stages.push_back(voteStage(this, loaded().decisions, filter, m_id, VoteStage::initiatives,
                                   QStringLiteral("Inițiate")));
        // Events still in the proposed state have no stage of their own: their rows are handed to
        // the proposals stage under its running sub-section.
        stages.push_back(voteStage(this, loaded().decisions, filter, m_id, VoteStage::proposals,
                                   QStringLiteral("Propuse"),
                                   {{VoteSub::running, rows(filter, proposed, false)}}));
        return stages;
    };
    config.onRefresh = [this]() { return load(); };
    config.info = [] {
        return new DocInfoButton(QStringLiteral("Evenimente"), QStringLiteral("voturi"),
                                 {QStringLiteral("Pagina „Evenimente”")});
    };
    if (mayCreate) config.menu.push_back({QStringLiteral("new"), QStringLiteral("Eveniment nou")});
    if (mayPropose)
        config.menu.push_back({QStringLiteral("propose"), QStringLiteral("Propune un eveniment")});
    config.onMenu = [this](const QString& value) { chooseMenu(value); };
    config.searchHint = QStringLiteral("Caută evenimentul: titlu, număr, text, lună");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new ProcessPage(std::move(config));
    layout->addWidget(m_page);

    // Must come after m_page is set, because shown() uses the page when a load ends.
    m_reloads.now();
    // A change without an id may concern any group, so it reloads as well; changes to other groups
    // are ignored.
    connect(&m_groups, &GroupsService::changes, this, [this](const std::optional<QString>& id) {
        if (!id || *id == m_id) m_reloads.trigger();
    });
}

void GroupEventsScreen::refreshOnReturn() {
    m_reloads.now();
}

// Each factory holds its own copy of the event, not the pointer from eventsFor, because a later
// load replaces the vector those pointers lead into.
std::vector<ProcessRow> GroupEventsScreen::rows(const ProcessFilter& filter,
                                                const std::function<bool(EvStare)>& state,
                                                bool newestFirst) {
    std::vector<ProcessRow> out;
    for (const Eveniment* e : eventsFor(loaded().events, filter, state, newestFirst))
        out.push_back([event = *e]() -> QWidget* { return new EventRow(event); });
    return out;
}

// Merges the years of the votes with those of the event starts, without repeats and newest first.
// Votes from 2023 and 2024 with events in 2024 and 2025 give 2025, 2024, 2023. Events without a
// readable start add nothing.
std::vector<int> GroupEventsScreen::years() const {
    std::vector<int> ys = voteYears(loaded().decisions);
    for (const Eveniment& e : loaded().events)
        if (auto start = startOf(e);
            start && std::find(ys.begin(), ys.end(), start->date().year()) == ys.end())
            ys.push_back(start->date().year());
    std::sort(ys.begin(), ys.end(), std::greater<int>());
    return ys;
}

void GroupEventsScreen::chooseMenu(const QString& value) {
    if (value == QLatin1String("propose")) {
        pushFrom(this, RoutePath("/groups").id(m_id).add("propuneri").query("cat", "evenimente"));
    } else if (value == QLatin1String("new")) {
        // The event form is not part of the client yet: its place waits here.
        pushPage(this, new PlaceholderScreen(QStringLiteral("Eveniment nou")));
    } else {
        // Any value other than the two above reloads the page.
        m_reloads.now();
    }
}

QCoro::Task<> GroupEventsScreen::load() {
    co_await m_loader.load([this]() -> QCoro::Task<Loaded> {
        // The screen can be destroyed during the first wait, and m_id and m_api are read through
        // this afterwards, hence the check between the two requests.
        QPointer<GroupEventsScreen> self(this);
        Loaded out;
        std::vector<DecisionView> all = co_await m_groups.decisions(m_id);
        // Gone meanwhile: the loader drops what comes back.
        if (!self) co_return out;
        EvFiltru filtru;
        filtru.grup = m_id;
        EvenimenteApi client(m_api);
        // After this wait only local values are used, so no second check of self follows.
        Evenimente events = co_await client.lista(filtru);
        // The service returns all the group's decisions; those of the events category are moved
        // out, and the rest go away with the local vector.
        for (DecisionView& d : all)
            if (categoryOf(d.kind, d.subkind) == QLatin1String("evenimente"))
                out.decisions.push_back(std::move(d));
        out.events = std::move(events.lista);
        co_return out;
    });
}

// After a failed load the page keeps the years it had.
void GroupEventsScreen::shown() {
    if (m_loader.toastFailure()) return;
    m_page->setYears(years());
}

} // namespace quorvane
