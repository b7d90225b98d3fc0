/*
 * Runs the page of one decision: loads it, lays it out as keyed rows and sends the member's
 * actions. load() fetches the group's list and picks the decision by id, while act() stores the
 * decision an action returns. Both end in scheduleRebuild(), and showBody() then describes the
 * page as parts whose keys tell which widgets stay. m_loads settles the order of overlapping
 * replies; m_busy and m_startingLive hold back repeated presses. A one-second tick moves the
 * countdowns without a rebuild. Work that may outlive the screen holds it by QPointer and checks
 * it after each wait.
 */
#include "vote_detail_screen.h"

#include "proposal_fields_card.h"

#include "articles_panel.h"
#include "core/app_config.h"
#include "core/failure.h"
#include "core/route_path.h"
#include "core/session.h"
#include "doc_cycle_panel.h"
#include "features/controls/group_live_name_page.h"
#include "features/decisions/decision_display.h"
#include "features/decisions/vote_stages.h"
#include "features/groups/groups_service.h"
#include "features/help/help_topic.h"
#include "features/help/screens/doc_info_button.h"
#include "group_votes_card.h"
#include "initiative_chat_button.h"
#include "paragraphs_panel.h"
#include "presentation_panel.h"
#include "result_card.h"
#include "tap_row.h"
#include "ticking_label.h"
#include "tint_box.h"
#include "ui/kit/big_button.h"
#include "ui/kit/icon_button.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/page_history.h"
#include "ui/router/router.h"
#include "vote_card.h"
#include "vote_details_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: the arc
// starts at 60 degrees and spans 290, leaving a gap of 70. Its start lies near (31, 12), and the
// triangle for the arrow head is drawn around that point.
QIcon refreshIcon(QColor color) {
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(10, 10, 28, 28), 60 * 16, 290 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const QPointF head[] = {{31, 4}, {40, 14}, {28, 17}};
    p.drawPolygon(head, 3);
    return QIcon(pm);
}

// What a drafting panel awaits after its action: the screen's own load.
QCoro::Task<> reloadOf(QPointer<VoteDetailScreen> screen) {
    // Calls load() itself and not m_reloads, so the panel's wait ends when this very load does.
    // With the screen gone the task completes at once.
    if (screen) co_await screen->load();
}

// A line of the body under its key, its text set in place.
KeyedRows::Part linePart(const QString& key, const QString& text, QRgb color, int sizeDelta,
                         QFont::Weight weight) {
    // The first function makes the label, the second changes an existing one. The second sets the
    // text alone, so a colour, size or weight that has to change needs a different key. The cast
    // relies on decisionLine() making a label.
    return {key, [=] { return decisionLine(text, color, sizeDelta, weight, key); },
            [text](QWidget* w) { static_cast<QLabel*>(w)->setText(text); }};
}

} // namespace

VoteDetailScreen::VoteDetailScreen(Session& session, GroupsService& groups, AppConfig& prefs,
                                   const ParamsService* params, Timers& timers, QString groupId,
                                   QString decisionId, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_session(session), m_groups(groups), m_prefs(prefs),
      m_params(params), m_groupId(std::move(groupId)), m_decisionId(std::move(decisionId)),
      m_now([] { return QDateTime::currentDateTime(); }), m_reloads([this] { return load(); }) {
    setObjectName(QStringLiteral("vote-screen"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScreenFrame({.scrollKey = QStringLiteral("vote-scroll"),
                               .loadingKey = QStringLiteral("vote-loading"),
                               .errorKey = QStringLiteral("vote-error"),
                               .margins = {16, 12, 16, 24}});
    page->addWidget(m_frame, 1);
    auto* trailing = new QWidget;
    auto* buttons = new QHBoxLayout(trailing);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    auto* refresh = new IconButton(QStringLiteral("vote-refresh"), QStringLiteral("Reîncarcă"),
                                   refreshIcon(Palette::of(Palette::text)));
    // The button, F5 and the return to this page all go through m_reloads, which in turn calls
    // load().
    connect(refresh, &QToolButton::clicked, this, [this] { m_reloads.now(); });
    buttons->addWidget(refresh);
    buttons->addWidget(new DocInfoButton(HelpTopic::votul()));
    m_frame->setTopBar(new TopBar({.title = title(),
                                   .showBack = true,
                                   .showHome = true,
                                   .groupId = m_groupId,
                                   .trailing = trailing}));
    m_rows = new KeyedRows(10);
    m_rows->setObjectName(QStringLiteral("vote-list"));
    m_frame->column()->addWidget(m_rows);
    m_frame->column()->addStretch(1);
    // Run directly and not scheduled, so the loading state is there from the start. It needs the
    // frame and its top bar, which is why it comes after both are set up.
    rebuild();

    // No pull gesture on the desktop: F5 does what it would.
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // The shortcut works wherever the focus is in the window, so the handler reloads only if this
    // page is the visible one.
    f5->setContext(Qt::WindowShortcut);
    auto reload = [this] {
        if (isVisible()) m_reloads.now();
    };
    connect(f5, &QShortcut::activated, this, reload);
    // A decision pushed over another one holds the same key.
    connect(f5, &QShortcut::activatedAmbiguously, this, reload);

    m_reloads.now();
    m_clock = timers.every(1000, [this] { tick(); });
    // A change that names no group may concern this one too and also reloads; a change to another
    // group is ignored. With this as the context object, the connection ends with the screen.
    connect(&m_groups, &GroupsService::changes, this, [this](const std::optional<QString>& id) {
        if (!id || *id == m_groupId) m_reloads.trigger();
    });
}

VoteDetailScreen::~VoteDetailScreen() = default;

void VoteDetailScreen::refreshOnReturn() {
    m_reloads.now();
}

NowFn VoteDetailScreen::nowFn() const {
    // The clock as it is set when asked, not when the card was built.
    QPointer<const VoteDetailScreen> self(this);
    // A card's clock may be asked after the screen is gone; the system time answers then.
    return [self] { return self ? self->m_now() : QDateTime::currentDateTime(); };
}

// Ticks at once, so a visible page shows the new time without waiting for the next second. The
// function must not be empty, as nowFn() calls it unchecked.
void VoteDetailScreen::setNow(NowFn now) {
    m_now = std::move(now);
    tick();
}

QString VoteDetailScreen::title() const {
    return m_decision ? statusTitle(m_decision->status) : QStringLiteral("Vot");
}

QCoro::Task<> VoteDetailScreen::load() {
    QPointer<VoteDetailScreen> self(this);
    // The ticket is drawn before the request leaves, so it records the order of asking, not of
    // arrival. If loads 1 and 2 overlap and 2 lands first, take() refuses 1 when it comes.
    const Generation::Ticket ticket = m_loads.begin();
    ++m_loadsStarted;
    // Copied into the coroutine, so that neither the request nor the search reads members of a
    // screen that may be destroyed during the wait.
    const QString groupId = m_groupId;
    const QString decisionId = m_decisionId;
    try {
        std::vector<DecisionView> list = co_await m_groups.decisions(groupId);
        // Loads overlap; an older reply that lands after a newer one is
        // dropped, whether that newer one found the decision or not.
        if (!self || !self->m_loads.take(ticket)) co_return;
        auto found = std::find_if(list.begin(), list.end(),
                                  [&](const DecisionView& d) { return d.id == decisionId; });
        if (found != list.end()) {
            // The same decision again (a refresh) leaves the page and what is typed in it.
            if (self->m_decision == *found) co_return;
            // An error text from an earlier load may still be set; it does no harm, since
            // showBody() reads m_error only while there is no decision.
            self->m_decision = std::move(*found);
            self->scheduleRebuild();
        } else {
            // The message replaces the page only when nothing was loaded before. A decision
            // already shown stays as last seen, and what is typed in its panels stays with it.
            self->m_error = QStringLiteral("Votul nu mai există");
            if (!self->m_decision) self->scheduleRebuild();
        }
    } catch (const std::exception& e) {
        // A failure tells nothing newer: a good reply still on its way may land.
        if (!self || !self->m_loads.fresh(ticket)) co_return;
        // Kept for the failure view under the same rule: a failed refresh leaves a loaded page as
        // it is, and no toast is shown.
        self->m_error = failureText(e);
        if (!self->m_decision) self->scheduleRebuild();
    }
}

// Runs one action on the service and shows the decision it returns, with no reload needed. A press
// while another action runs is dropped without a message. The operation and the text are taken by
// value, because the coroutine outlives the call that started it.
QCoro::Task<> VoteDetailScreen::act(Operation operation, QString okText) {
    if (m_busy) co_return;
    QPointer<VoteDetailScreen> self(this);
    // Set before the first wait, so a second press finds it already true. The rebuild scheduled
    // next makes the card again with its buttons disarmed.
    m_busy = true;
    scheduleRebuild();
    try {
        DecisionView reply = co_await operation(m_groups);
        if (self) {
            // The reply is newer than any load already on its way.
            self->m_loads.take(self->m_loads.begin());
            self->m_decision = std::move(reply);
            // Ends the change of vote on success only; after a failure the ballot buttons stay for
            // another try.
            self->m_changing = false;
            showToast(self, okText);
        }
    } catch (const std::exception& e) {
        if (self) showToast(self, failureText(e));
    }
    if (!self) co_return;
    // Reached after success and failure alike, so an error cannot leave the buttons locked. The
    // rebuild shows the new decision and the freed buttons together.
    self->m_busy = false;
    self->scheduleRebuild();
}

// Works in two steps: the server is asked to start the live, then the name page is pushed and
// awaited. A failure in the first step never opens the page.
QCoro::Task<> VoteDetailScreen::startPresentationLive() {
    // Busy from the press until the name page closes: one live, one page.
    if (m_startingLive || !m_decision) co_return;
    QPointer<VoteDetailScreen> self(this);
    m_startingLive = true;
    scheduleRebuild();
    // The ids and the group's name are taken before the first wait, so the page gets them as they
    // were at the press.
    const QString decisionId = m_decision->id;
    const QString groupId = m_groupId;
    const QString name = groupName();
    bool started = false;
    try {
        co_await m_groups.api().presentationLive(decisionId);
        started = true;
    } catch (const std::exception& e) {
        if (self) showToast(self, failureText(e));
    }
    if (!self) co_return;
    // The failure was already shown as a toast; what remains is to free the start button and stop
    // before the name page.
    if (!started) {
        self->m_startingLive = false;
        self->scheduleRebuild();
        co_return;
    }
    // Asked before the page is pushed, so the decision can be refreshed underneath while the name
    // page is open.
    self->m_reloads.now();
    PushResult closed = pushPage(self, new GroupLiveNamePage(self->m_session.api(), self->m_prefs,
                                                             self->m_params, groupId, name, false));
    const std::any value = co_await closed;
    if (!self) co_return;
    self->m_startingLive = false;
    self->scheduleRebuild();
    // The page's result can be of any type. The pointer form of any_cast gives null for anything
    // but a QString, so a page closed without an id leads nowhere; an id goes on to the precheck.
    if (const QString* id = std::any_cast<QString>(&value); id && !id->isEmpty())
        self->push(RoutePath("/precheck").id(*id));
}

// Without a router for this widget the call does nothing.
void VoteDetailScreen::push(const QString& location) {
    if (Router* r = Router::forNavigation(this)) r->push(location);
}

// Empty when the service does not know the group. The text is also part of the main card's key, so
// a name that arrives later makes that card anew.
QString VoteDetailScreen::groupName() const {
    const auto g = m_groups.byId(m_groupId);
    return g ? g->group.name : QString();
}

// False as well when the group is not known, so the leader's controls wait until it is.
bool VoteDetailScreen::leader() const {
    const auto g = m_groups.byId(m_groupId);
    return g && g->myRole == MemberRole::leader;
}

void VoteDetailScreen::tick() {
    // A hidden page does no work each second; its labels catch up on the first tick after it is
    // shown again.
    if (!isVisible()) return;
    // The labels are searched for on each tick, so a card made by a rebuild needs no registration
    // and a removed one leaves no stale pointer here.
    for (TickingLabel* label : findChildren<TickingLabel*>())
        label->tick();
    if (m_decision) {
        // The drafting panels move their own countdowns on the same decision.
        if (m_cyclePanel) m_cyclePanel->setDecision(*m_decision);
        if (m_paragraphsPanel) m_paragraphsPanel->setDecision(*m_decision);
        if (m_articlesPanel) m_articlesPanel->setDecision(*m_decision);
    }
    // The presentation panel takes the group's name and the leader flag from
    // the cache: a change of either shows within the second.
    if (m_decision && m_decision->status == DecisionStatus::presenting &&
        (groupName() != m_builtGroupName || leader() != m_builtLeader))
        scheduleRebuild();
}

void VoteDetailScreen::scheduleRebuild() {
    // Presses rebuild the screen: never under the button being pressed.
    m_rebuild.schedule();
}

void VoteDetailScreen::rebuild() {
    // A new state of the decision: rows whose key stayed keep their widgets,
    // and a card made again gives the focus back to its control of the same name.
    keepingFocus(this, [this] { showBody(); });
}

void VoteDetailScreen::showBody() {
    m_frame->topBar()->setTitle(title());
    // Before the first decision arrives, the page shows the last error or the loading state.
    // m_decision is not cleared anywhere in this code, so once the body is shown it does not fall
    // back to either.
    if (!m_decision) {
        if (m_error)
            m_frame->showFailure(*m_error);
        else
            m_frame->showLoading();
        return;
    }
    m_frame->showContent();
    const DecisionView& d = *m_decision;
    // Goes into the keys of the cards that cannot be updated in place: when this text changes, the
    // key changes and the card is made again.
    const QString shown = decisionShown(d);
    std::vector<KeyedRows::Part> parts;

    // 1–3: status, title, origin.
    parts.push_back({QStringLiteral("status|") + QString::number(int(d.status)), [&d] {
                         // This row has no update function. The status number is in its key, so a
                         // new status makes a new pill with its own colour and text.
                         const QRgb tone = statusColor(d.status);
                         auto* pill = new TintBox({.color = tone, .tintAlpha = 34, .radius = 11});
                         auto* pillRow = new QHBoxLayout(pill);
                         pillRow->setContentsMargins(10, 3, 10, 3);
                         pillRow->addWidget(decisionLine(statusText(d.status), tone, -1,
                                                         QFont::Bold,
                                                         QStringLiteral("vote-status")));
                         auto* line = new QWidget;
                         auto* row = new QHBoxLayout(line);
                         row->setContentsMargins(0, 0, 0, 0);
                         row->addWidget(pill);
                         row->addStretch(1);
                         return line;
                     }});
    parts.push_back(linePart(QStringLiteral("vote-title"), d.title, Palette::text, 6, QFont::Bold));
    parts.push_back(linePart(QStringLiteral("vote-origin"),
                             voteKindLine(d) + QStringLiteral(" · de la ") + d.createdBy.name +
                                 QStringLiteral(" · ") + voteDay(d.createdAt),
                             Palette::muted, -1, QFont::Normal));
    // 4–8: what the decision is about.
    if (!d.typeId && d.description && !d.description->isEmpty())
        parts.push_back(linePart(QStringLiteral("vote-description"), *d.description, Palette::text,
                                 0, QFont::Normal));
    if (d.kind)
        parts.push_back(
            {QStringLiteral("prop-card"), [this, &d] { return proposalFieldsCard(d); }});
    if (const QString subject = subjectLine(d); !subject.isEmpty())
        parts.push_back(
            linePart(QStringLiteral("vote-subject"), subject, Palette::text, 0, QFont::DemiBold));
    if (const auto place = detailsPlace(d))
        parts.push_back(
            {QStringLiteral("vote-place"), [this, &d] { return placeRow(d); },
             [place](QWidget* w) {
                 // The two labels are found by the names placeRow() gives them, so a name changed
                 // there must change here too.
                 if (auto* text = w->findChild<QLabel*>(QStringLiteral("vote-place-text")))
                     text->setText(place->descriere);
                 if (auto* at = w->findChild<QLabel*>(QStringLiteral("vote-place-coords")))
                     at->setText(QString::number(place->lat, 'f', 6) + QStringLiteral(", ") +
                                 QString::number(place->lon, 'f', 6));
             }});
    if (const QString level = levelLine(d); !level.isEmpty())
        parts.push_back(
            linePart(QStringLiteral("vote-level"), level, Palette::indigo, 0, QFont::Bold));

    // 9–11: the panel of the stage, then the drafting rounds that are not it.
    // The drafting panels hold what the member is typing: one widget each for
    // the screen's life, given every new state of the decision.
    auto cyclePart = [&] {
        // The cast is right because this key belongs to docCyclePanel() alone, which makes that
        // type. The two panels below follow the same rule, each with its own key.
        parts.push_back({QStringLiteral("vote-doc-cycle"), [this, &d] { return docCyclePanel(d); },
                         [&d](QWidget* w) { static_cast<DocCyclePanel*>(w)->setDecision(d); }});
    };
    auto paragraphsPart = [&] {
        parts.push_back({QStringLiteral("vote-paragraphs"),
                         [this, &d] { return paragraphsPanel(d); },
                         [&d](QWidget* w) { static_cast<ParagraphsPanel*>(w)->setDecision(d); }});
    };
    auto articlesPart = [&] {
        parts.push_back({QStringLiteral("vote-articles"), [this, &d] { return articlesPanel(d); },
                         [&d](QWidget* w) { static_cast<ArticlesPanel*>(w)->setDecision(d); }});
    };
    // Each status puts one part first: a drafting panel for the stages that have one, the main
    // card for the rest.
    switch (d.status) {
    case DecisionStatus::drafting:
    case DecisionStatus::validating:
        cyclePart();
        break;
    case DecisionStatus::paragraphs:
        paragraphsPart();
        break;
    case DecisionStatus::articles:
        articlesPart();
        break;
    default: {
        // The other cards show the whole decision and the screen's own state.
        const QString state = QString::number(m_busy) + QString::number(m_changing) +
                              QString::number(m_startingLive) + QString::number(leader()) +
                              QLatin1Char('|') + groupName();
        // The flags are written as digits in the order busy, changing, starting, leader: a leader
        // with an action running gives "1001|" and the group's name. When the action ends this
        // becomes "0001|", a new key, so the card is built again with working buttons.
        parts.push_back({QStringLiteral("main|") + QString::number(int(d.status)) +
                             QLatin1Char('|') + shown + QLatin1Char('|') + state,
                         [this, &d] { return mainPanel(d); }});
    }
    }
    // A proposal can carry the drafting panel below its support card. A missing "ciclu" falls back
    // to an empty Json, which does not equal true.
    if (d.status == DecisionStatus::proposal && voteDetails(d).value("ciclu", Json()) == Json(true))
        cyclePart();
    // The test on the status keeps the same key from being added twice: in its own stage the panel
    // was already added by the switch above. In other stages it follows the main part.
    if (d.paragraphTotal && d.status != DecisionStatus::paragraphs) paragraphsPart();
    if (d.articleTotal && d.status != DecisionStatus::articles) articlesPart();

    // 12: the discussion and the vote's figures, once the initiative is past
    // its presentation.
    switch (d.status) {
    case DecisionStatus::raised:
    case DecisionStatus::proposal:
    case DecisionStatus::presenting:
    case DecisionStatus::drafting:
    case DecisionStatus::validating:
        break;
    default:
        parts.push_back({QStringLiteral("initiative-chat|") + shown,
                         [this, &d] { return new InitiativeChatButton(m_groups, d, m_groupId); }});
        // The open flag lives in the screen and in the key, so it survives a rebuild. A press
        // turns "vote-details|0|" into "vote-details|1|", and the button is made again in its open
        // form.
        parts.push_back({QStringLiteral("vote-details|") + QString::number(m_detailsOpen) +
                             QLatin1Char('|') + shown,
                         [this, &d] {
                             return new VoteDetailsButton(d, m_detailsOpen, [this] {
                                 m_detailsOpen = !m_detailsOpen;
                                 scheduleRebuild();
                             });
                         }});
    }
    // 13: the files.
    const std::vector<AttachedFile> files = attachedFiles(d);
    if (!files.empty()) {
        QString names;
        // The control characters mark where an id and a name end. Without them id "1" with name
        // "2a" and id "12" with name "a" would both read "12a", and the row would not be rebuilt.
        for (const AttachedFile& f : files)
            names += f.id + QChar(0x1f) + f.name + QChar(0x1e);
        parts.push_back(
            {QStringLiteral("vote-files|") + names, [this, &d] { return attachments(d); }});
    }
    // The functions in the parts hold the decision by reference, so they have to run within this
    // call, before a load or an action replaces m_decision.
    m_rows->show(parts);
}

// Picks the card for a status that has no drafting panel of its own. Whatever is not a proposal, a
// presentation or a raised decision is treated as a vote, open or closed.
QWidget* VoteDetailScreen::mainPanel(const DecisionView& d) {
    switch (d.status) {
    case DecisionStatus::proposal:
        return supportCard(d);
    case DecisionStatus::presenting: {
        // Remembers what the panel is given, so that tick() can tell when the cached group differs
        // from it and schedule a rebuild.
        m_builtGroupName = groupName();
        m_builtLeader = leader();
        QPointer<VoteDetailScreen> self(this);
        return new PresentationPanel(m_groups, {.decision = d,
                                                .groupId = m_groupId,
                                                .leader = m_builtLeader,
                                                .starting = m_startingLive,
                                                .onStart =
                                                    [self] {
                                                        if (self) self->startPresentationLive();
                                                    },
                                                .now = nowFn()});
    }
    case DecisionStatus::raised:
        return raisedCard(d);
    default:
        break;
    }
    QPointer<VoteDetailScreen> self(this);
    // The flags are copied as they stand now. A card does not follow them later; their change
    // alters the key of the main part and brings a new card.
    VoteCardContext c;
    c.busy = m_busy;
    c.changing = m_changing;
    c.now = nowFn();
    // Changing a vote starts on the screen alone: nothing is sent until an option is pressed, and
    // act() clears the flag once the server has replied.
    c.onChangeVote = [self] {
        if (!self) return;
        self->m_changing = true;
        self->scheduleRebuild();
    };
    // The id is copied because d refers to m_decision, which act() overwrites with the reply.
    c.onVote = [self, decisionId = d.id](qint64 optionId, QString okText) {
        if (!self) return;
        // The returned task is dropped on purpose: QCoro tasks start at once and run on without an
        // owner.
        self->act([decisionId, optionId](GroupsService& g) { return g.vote(decisionId, optionId); },
                  std::move(okText));
    };
    c.open = [self](const QString& location) {
        if (self) self->push(location);
    };
    // A decision that carries votes by group gets the card of groups, any other the card of one
    // group's members.
    return d.groupVotes ? groupVotesCard(d, c) : resultCard(d, c);
}

// Shows how far a proposal has come: headline, progress bar, countdown and rule, then the support
// of each group when there is any, and the buttons last. A vote on candidates adds a line about
// them and a second button.
QWidget* VoteDetailScreen::supportCard(const DecisionView& d) {
    const bool candidates = candidateVote(d);
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("vote-support-card"));
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(decisionLine(supportHeadline(d), Palette::text, 4, QFont::Bold,
                                   QStringLiteral("vote-support")));
    layout->addWidget(decisionLine(
        QStringLiteral("Tipul de vot: ") +
            voteTypeLabel(d.kind, d.subkind, splitMinLeave(d), d.roundMode, d.voteType),
        Palette::muted, 0, QFont::Normal, QStringLiteral("vote-type")));
    layout->addWidget(
        decisionBar(supportProgress(d), Palette::indigo, QStringLiteral("vote-support-bar")));
    // Holds just the deadline and the clock, both by value, since the label outlives this call.
    // nowFn() returns a function that can be called, so no check is needed.
    auto* clock = new TickingLabel([deadline = d.supportDeadline, now = nowFn()] {
        return QStringLiteral("Mai sunt ") + timeLeft(deadline, now());
    });
    clock->setObjectName(QStringLiteral("vote-clock"));
    layout->addWidget(clock);
    layout->addWidget(decisionLine(supportRule(d), Palette::indigo, 0, QFont::Normal,
                                   QStringLiteral("vote-to-initiative")));
    // Without a list by group no rows are added. A group with 3 supporters where 5 are needed ends
    // in "3 din 5", next to a mark that tells whether it has reached its share.
    if (d.groupSupports)
        for (const GroupSupport& s : *d.groupSupports) {
            const bool reached = groupSupportReached(s);
            auto* row = new QWidget;
            row->setObjectName(QStringLiteral("vote-group-support-") + s.groupId);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(decisionLine(reached ? QStringLiteral("✓") : QStringLiteral("○"),
                                      reached ? Palette::green : Palette::muted, 1, QFont::Bold,
                                      QStringLiteral("vote-group-support-mark")));
            h->addWidget(decisionLine(s.name, Palette::text), 1);
            h->addWidget(decisionLine(QString::number(s.have) + QStringLiteral(" din ") +
                                          QString::number(s.need),
                                      Palette::text, 0, QFont::Bold));
            layout->addWidget(row);
        }
    if (candidates) {
        layout->addWidget(decisionLine(candidatesLine(d), Palette::text, 0, QFont::Normal,
                                       QStringLiteral("vote-candidates")));
        layout->addWidget(
            decisionLine(QStringLiteral("Votul pornește la termen."), Palette::muted, -2));
    }

    QPointer<VoteDetailScreen> self(this);
    const QString decisionId = d.id;
    const QString groupId = m_groupId;
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // No answer about the user's own support counts as not supporting, so the button stays
    // available.
    const bool supported = d.mySupport.value_or(false);
    // Left empty while an action runs or when the user already supports the proposal, so the
    // button then has nothing to call.
    std::function<void()> support;
    if (!m_busy && !supported)
        support = [self, decisionId, groupId] {
            if (self)
                self->act([decisionId,
                           groupId](GroupsService& g) { return g.support(decisionId, groupId); },
                          QStringLiteral("Susții propunerea"));
        };
    buttons->addWidget(
        new BigButton({.label = supported ? QStringLiteral("Susții ✓") : QStringLiteral("Susțin"),
                       .onPressed = support,
                       .color = Palette::green,
                       .busy = m_busy,
                       .key = QStringLiteral("vote-support-btn")}),
        1);
    if (candidates) {
        // The session may have no user; an empty uid is passed on then.
        const auto& user = m_session.user();
        const bool already = isCandidate(d, user ? user->uid : QString());
        std::function<void()> stand;
        if (!m_busy && !already)
            stand = [self, decisionId, groupId] {
                if (self)
                    self->act([decisionId, groupId](
                                  GroupsService& g) { return g.candidate(decisionId, groupId); },
                              QStringLiteral("Ești candidat"));
            };
        // This button is not given the busy flag, but its action is empty while m_busy is set, so
        // it cannot start a second request beside the first.
        buttons->addWidget(new BigButton({.label = already ? QStringLiteral("Candidezi ✓")
                                                           : QStringLiteral("Candidez"),
                                          .onPressed = stand,
                                          .color = Palette::indigo,
                                          .outlined = true,
                                          .key = QStringLiteral("vote-candidate")}),
                           1);
    }
    layout->addLayout(buttons);
    return voteCard(inner);
}

QWidget* VoteDetailScreen::raisedCard(const DecisionView& d) {
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("vote-raised-card"));
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(decisionLine(QStringLiteral("A devenit inițiativa grupului"), Palette::indigo,
                                   4, QFont::Bold, QStringLiteral("vote-raised")));
    layout->addWidget(
        decisionLine(QStringLiteral("Acum e propunere la supergrupul „") + raisedGogName(d) +
                         QStringLiteral("”: devine inițiativă când o susțin 25% din "
                                        "fiecare grup."),
                     Palette::text, 0, QFont::Normal, QStringLiteral("vote-raised-text")));
    // The button appears only when the decision gives a location for the supergroup's proposal;
    // otherwise the card is text alone.
    if (const auto location = raisedLocation(d)) {
        QPointer<VoteDetailScreen> self(this);
        layout->addWidget(new BigButton({.label = QStringLiteral("Deschide la supergrup"),
                                         .onPressed =
                                             [self, at = *location] {
                                                 if (self) self->push(at);
                                             },
                                         .color = Palette::indigo,
                                         .key = QStringLiteral("vote-open-raised")}));
    }
    return voteCard(inner);
}

QWidget* VoteDetailScreen::attachments(const DecisionView& d) {
    const std::vector<AttachedFile> files = attachedFiles(d);
    // showBody() adds this part only when there are files, so null is not what it gets from here.
    if (files.empty()) return nullptr;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("vote-files"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(
        decisionLine(QStringLiteral("Fișiere atașate"), Palette::text, 0, QFont::Bold));
    QPointer<VoteDetailScreen> self(this);
    for (const AttachedFile& f : files) {
        // The location is built now and copied into the row's action, so a press does not depend
        // on the list of files, which ends with this function.
        const QString at = RoutePath("/docs/files").id(f.id);
        auto* row = new TapRow(QStringLiteral("vote-file-") + f.id, [self, at] {
            if (self) self->push(at);
        });
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(4, 6, 4, 6);
        h->addWidget(decisionLine(QStringLiteral("▤"), Palette::muted, 1));
        // The name takes all the spare width, which lines the chevrons up at the right edge.
        h->addWidget(decisionLine(f.name, Palette::text), 1);
        auto* chevron = new QLabel;
        chevron->setPixmap(Icons::chevronRight(Palette::of(Palette::muted)).pixmap(16, 16));
        h->addWidget(chevron);
        layout->addWidget(row);
    }
    return box;
}

QWidget* VoteDetailScreen::placeRow(const DecisionView& d) {
    // The events' own place row lives in a library built on this one; the
    // same lines stand here.
    const auto place = detailsPlace(d);
    // showBody() makes the same test before it adds the part; here it guards the reads of the
    // place below.
    if (!place) return nullptr;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("vote-place"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* pin = new QLabel;
    pin->setPixmap(Icons::pin(Palette::of(Palette::accent)).pixmap(18, 18));
    // Aligned to the top, so the pin stays beside the description when the text is higher than the
    // icon.
    h->addWidget(pin, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    // The names of both labels and the six decimals, as in "44.500000, 26.100000", must match the
    // update function in showBody(), or a refresh would miss a label or change its format.
    texts->addWidget(decisionLine(place->descriere, Palette::text, 0, QFont::DemiBold,
                                  QStringLiteral("vote-place-text")));
    texts->addWidget(decisionLine(QString::number(place->lat, 'f', 6) + QStringLiteral(", ") +
                                      QString::number(place->lon, 'f', 6),
                                  Palette::muted, -2, QFont::Normal,
                                  QStringLiteral("vote-place-coords")));
    h->addLayout(texts, 1);
    return row;
}

QWidget* VoteDetailScreen::proposalFieldsCard(const DecisionView& d) {
    return new ProposalFieldsCard(m_session, d, m_groupId);
}

// Keeps the panel in a member so that tick() can hand it the decision each second. The object name
// equals the key of its part. The panel gets a way to reload the screen, which does nothing once
// the screen is gone.
QWidget* VoteDetailScreen::docCyclePanel(const DecisionView& d) {
    QPointer<VoteDetailScreen> self(this);
    m_cyclePanel = new DocCyclePanel(m_session, m_groups, d, [self] { return reloadOf(self); });
    m_cyclePanel->setObjectName(QStringLiteral("vote-doc-cycle"));
    return m_cyclePanel;
}

// Made and remembered like the drafting panel above, but without the groups service. Later states
// of the decision reach it through setDecision(), not through a new panel.
QWidget* VoteDetailScreen::paragraphsPanel(const DecisionView& d) {
    QPointer<VoteDetailScreen> self(this);
    m_paragraphsPanel = new ParagraphsPanel(m_session, d, [self] { return reloadOf(self); });
    m_paragraphsPanel->setObjectName(QStringLiteral("vote-paragraphs"));
    return m_paragraphsPanel;
}

// Follows the same pattern: the member serves tick(), and the update function in showBody() relies
// on this exact type behind the key "vote-articles".
QWidget* VoteDetailScreen::articlesPanel(const DecisionView& d) {
    QPointer<VoteDetailScreen> self(this);
    m_articlesPanel = new ArticlesPanel(m_session, d, [self] { return reloadOf(self); });
    m_articlesPanel->setObjectName(QStringLiteral("vote-articles"));
    return m_articlesPanel;
}

} // namespace quorvane
