/*
 * Shows what a supergroup is made of: its child groups or nested supergroups, the user's own
 * groups in it and the votes on admitting groups. reload() fetches the Gog into m_loader, and
 * rebuild() remakes the top bar and, through buildBody(), childRow() and sessionCard(), the whole
 * content from that one value. A change in the groups service, a return to the page or the closing
 * of a group's sheet asks for a new load. Calls and the sheet are coroutines that may outlast the
 * page, so they test a QPointer to it before touching it again.
 */
#include "supergroup_groups_page.h"

#include "core/api.h"
#include "core/counted.h"
#include "core/failure.h"
#include "core/route_path.h"
#include "core/session.h"
#include "features/calls/calls_service.h"
#include "features/gog/gog_api.h"
#include "features/gog/gog_dates.h"
#include "features/groups/groups_service.h"
#include "features/help/help_topic.h"
#include "features/help/screens/doc_info_button.h"
#include "gog_controls.h"
#include "supergroup_screen.h"
#include "ui/kit/info_line.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/send_action.h"
#include "ui/kit/symbol.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// The first user-perceived character, upper-cased, so an accented letter stays whole.
QString initialOf(const QString& name) {
    const QString t = name.trimmed();
    // A blank name gives "?", and trimming first keeps a leading space from becoming the initial:
    // "  ana" gives "A".
    if (t.isEmpty()) return QStringLiteral("?");
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, t);
    const qsizetype end = finder.toNextBoundary();
    return t.left(end > 0 ? end : 1).toUpper();
}

class Avatar final : public QWidget {
public:
    explicit Avatar(QString letter) : m_letter(std::move(letter)) { setFixedSize(36, 36); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xEE, 0xF0, 0xFF));
        // The widget is fixed at 36 by 36, so the ellipse filling its rectangle is a circle.
        p.drawEllipse(rect());
        p.setPen(Palette::of(Palette::indigo));
        p.setFont(kitFont(1, QFont::Bold));
        p.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    QString m_letter;
};

QToolButton* smallButton(const QString& glyph, const QString& tooltip, const QString& key) {
    auto* b = new QToolButton;
    b->setObjectName(key);
    setSymbol(b, glyph, Palette::of(Palette::text), 18);
    b->setToolTip(tooltip);
    // The button shows only a glyph, so the tooltip text doubles as the name that screen readers
    // announce.
    b->setAccessibleName(tooltip);
    b->setAutoRaise(true);
    b->setFixedSize(30, 30);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QString leaderName(const GogTerm& term) {
    return term.leader ? term.leader->name : QStringLiteral("fără lider");
}

} // namespace

// A child that is itself a supergroup goes by the supergroup's name, although it carries a group
// record too, whose id the rows use as their key.
QString gogChildName(const GogChild& child) {
    return child.gog ? child.gog->name : child.group.name;
}

QString gogSessionLine(const GogSession& session) {
    // Only a yes counts here; a no and a group still to vote are both left out. With yes, yes, no
    // and pending, 4 voters and a majority of 3, the line reads "da 2 din 4 grupuri · trebuie 3"
    // after the status word.
    int yes = 0;
    for (const GogGroupVote& v : session.votes)
        if (v.choice == GroupChoice::yes) ++yes;
    return QStringLiteral("%1 · da %2 din %3 grupuri · trebuie %4")
        .arg(gogStatusWord(session.status))
        .arg(yes)
        .arg(session.voters)
        .arg(session.majority);
}

// Returns builders for the lines, not widgets. The terms of the present and the next leader appear
// only when known, while the line of shares is always there and is empty for a supergroup without
// children.
QList<InfoView> gogLeaderInfo(const Gog& gog) {
    QList<InfoView> lines;
    if (gog.leaderNow)
        lines << InfoLine::view(QStringLiteral("Liderul acum"),
                                leaderName(*gog.leaderNow) + QStringLiteral(" (") +
                                    gog.leaderNow->groupName + QStringLiteral("), până la ") +
                                    gogDay(gog.leaderNow->end),
                                QStringLiteral("gog-info-now"));
    if (gog.nextLeader)
        lines << InfoLine::view(QStringLiteral("Urmează"),
                                leaderName(*gog.nextLeader) + QStringLiteral(" (") +
                                    gog.nextLeader->groupName + QStringLiteral("), de la ") +
                                    gogDay(gog.nextLeader->start),
                                QStringLiteral("gog-info-next"));
    // Children keep the order of the reply, giving for instance "Alfa 60% · Beta 40%".
    QStringList shares;
    for (const GogChild& c : gog.children)
        shares << gogChildName(c) + QStringLiteral(" ") + QString::number(c.sharePct) +
                      QStringLiteral("%");
    lines << InfoLine::view(QStringLiteral("Ponderea"), shares.join(QStringLiteral(" · ")),
                            QStringLiteral("gog-info-shares"));
    // A plain spacer that closes the list. It is a function like the other entries, so each use
    // gets a widget of its own.
    lines << [] {
        auto* gap = new QWidget;
        gap->setFixedHeight(8);
        return gap;
    };
    return lines;
}

// Takes the Gog by value, because the page may load a new one while the call is being started. The
// calls service is only a reference and has to live until callGroup() finishes. Without a group id
// there is nothing to call, and it ends silently.
QCoro::Task<> callGogLeaders(QWidget* context, CallsService& calls, Gog gog, bool video) {
    if (!gog.groupId) co_return;
    QPointer<QWidget> ctx(context);
    try {
        const CallStarted started = co_await calls.callGroup(*gog.groupId, video, true);
        // The call has been started by now; if the page is gone, only the move to the live screen
        // is dropped.
        if (!ctx) co_return;
        if (Router* r = Router::forNavigation(ctx))
            r->push(CallsService::liveRoute(started.liveId, QStringLiteral("group")));
    } catch (const std::exception& e) {
        if (ctx) showToast(ctx, failureText(e));
    }
}

SupergroupGroupsPage::SupergroupGroupsPage(Session& session, GroupsService& groups,
                                           CallsService* calls, QString gogId, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_session(session), m_groups(groups), m_calls(calls),
      m_id(std::move(gogId)), m_reloads([this] { return reload(); }) {
    setObjectName(QStringLiteral("supergroup-groups-page"));
    // Shared by the call buttons of every body, so it is made once here, before rebuild() can need
    // it.
    m_calling = new SendAction(this);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScreenFrame(
        {.loadingKey = QStringLiteral("gog-loading"), .errorKey = QStringLiteral("gog-error")});
    page->addWidget(m_frame, 1);
    // Draws the loading state first, since nothing has been fetched yet; m_frame must exist by
    // then.
    rebuild();
    m_reloads.now();
    // The id sent with the signal is ignored: a change in whichever group reloads the page. A vote
    // started from the group's sheet comes back this way too, as the sheet tells the service that
    // the group changed.
    connect(&m_groups, &GroupsService::changes, this,
            [this](const std::optional<QString>&) { m_reloads.trigger(); });
}

void SupergroupGroupsPage::refreshOnReturn() {
    m_reloads.now();
}

QCoro::Task<> SupergroupGroupsPage::reload() {
    co_await m_loader.load([this]() -> QCoro::Task<Gog> {
        GogApi client(m_session.api());
        co_return co_await client.detail(m_id);
    });
}

void SupergroupGroupsPage::push(const QString& location) {
    if (Router* r = Router::forNavigation(this)) r->push(location);
}

// True for a group the service knows and where the user isn't marked as observer. An unset
// observer mark counts as not observing, and an unknown group is not the user's.
bool SupergroupGroupsPage::mine(const QString& groupId) const {
    const auto m = m_groups.byId(groupId);
    return m && !m->observer.value_or(false);
}

void SupergroupGroupsPage::rebuild() {
    // The body is remade from the reply; the focused control and the scroll stay.
    keepingFocus(this, [this] {
        // The info button gets the leader lines as they stand now, so the top bar is remade with
        // each rebuild as well; before the first load the list is empty.
        auto* info =
            new DocInfoButton(HelpTopic::componentaSupergrupului(),
                              m_loader.value ? gogLeaderInfo(*m_loader.value) : QList<InfoView>());
        info->setObjectName(QStringLiteral("gog-groups-info"));
        auto* bar = new TopBar({.title = QStringLiteral("Componența supergrupului"),
                                .showBack = true,
                                .showHome = true,
                                .trailing = info});
        m_frame->setTopBar(bar);
        // Shown now, so that the focus can come back to its info button.
        bar->show();
        // The failure is shown only while there is no value. Once m_loader holds one, the content
        // is drawn from it even if an error is set too.
        if (!m_loader.value) {
            if (m_loader.error)
                m_frame->showFailure(*m_loader.error);
            else
                m_frame->showLoading();
            return;
        }
        m_frame->showContent();
        m_frame->replaceBody(buildBody());
    });
}

// Needs m_loader.value to be set, which rebuild() checks before calling. Nothing drawn here is
// updated in place later; the next rebuild() replaces it.
QWidget* SupergroupGroupsPage::buildBody() {
    const Gog& g = *m_loader.value;
    auto* list = new QWidget;
    auto* items = new QVBoxLayout(list);
    items->setContentsMargins(16, 8, 16, 24);
    items->setSpacing(10);

    // Decides both the card that calls all leaders and, passed to childRow() as mayCall, the call
    // buttons beside each child.
    const bool leader = amGogLeader(m_session, g);
    if (leader) {
        auto* card = new GogCard(QStringLiteral("gog-call-leaders"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 8, 8, 8);
        auto* t = new QLabel(QStringLiteral("Sună toți liderii"));
        t->setFont(kitFont(0, QFont::Bold));
        row->addWidget(t, 1);
        QPointer<SupergroupGroupsPage> self(this);
        // The page, the service and the value are looked up at the press and not when the card is
        // built, so the call uses the latest load. With no calls service a press does nothing.
        auto call = [self](bool video) -> QCoro::Task<> {
            if (self && self->m_calls && self->m_loader.value)
                co_await callGogLeaders(self, *self->m_calls, *self->m_loader.value, video);
        };
        auto* audio = smallButton(QStringLiteral("☎"), QStringLiteral("Sună toți liderii (audio)"),
                                  QStringLiteral("gog-call-leaders-audio"));
        m_calling->bind(audio, [call] { return call(false); });
        auto* videoB = smallButton(QStringLiteral("🎥"), QStringLiteral("Sună toți liderii (video)"),
                                   QStringLiteral("gog-call-leaders-video"));
        m_calling->bind(videoB, [call] { return call(true); });
        row->addWidget(audio);
        row->addWidget(videoB);
        items->addWidget(card);
    }
    // The children of a supergroup are one level below it: at level 1 they are plain groups, while
    // at level 3 with 4 children the line says "4 supergrupuri de nivel 2".
    const int n = int(g.children.size());
    items->addWidget(gogLabel(
        g.level <= 1 ? QStringLiteral("%1 grupuri").arg(n)
                     : QStringLiteral("%1 supergrupuri de nivel %2").arg(n).arg(g.level - 1),
        Palette::muted, QStringLiteral("gog-components-of")));
    for (const GogChild& c : g.children)
        items->addWidget(childRow(c, leader));
    for (const GogChild& c : g.children) {
        // Only plain groups that the user belongs to as more than an observer get a row for
        // leaving; nested supergroups are passed over.
        if (c.gog || !mine(c.group.id)) continue;
        const QString gid = c.group.id;
        items->addWidget(new GogRow(
            QStringLiteral("⇥"), Palette::accent, QStringLiteral("Grupul tău: ") + c.group.name,
            QStringLiteral("Ieșirea din supergrup, votată de grup"),
            [this, gid] { openSheet(gid); }, QStringLiteral("gog-mine-") + gid));
    }
    bool heading = false;
    // Of the sessions, only those about admitting a group are shown. The heading is added with the
    // first of them, so a supergroup without such votes has no empty section.
    for (const GogSession& s : g.sessions) {
        if (s.kind != GogSessionKind::admitGroup) continue;
        if (!heading) {
            auto* h = new QLabel(QStringLiteral("Primirea grupurilor"));
            h->setObjectName(QStringLiteral("gog-sessions"));
            h->setFont(kitFont(1, QFont::Bold));
            items->addWidget(h);
            heading = true;
        }
        items->addWidget(sessionCard(s));
    }
    items->addStretch(1);
    return list;
}

// Builds one child's card, with up to three ways on: tapping the card, the round arrow and the
// call buttons.
QWidget* SupergroupGroupsPage::childRow(const GogChild& child, bool mayCall) {
    const QString gid = child.group.id;
    const Gog& g = *m_loader.value;
    std::function<void()> open;
    bool supergroupMenu = false;
    QString menuTarget;
    // For a nested supergroup the card opens its composition ("/gog/<id>/grupuri") and the arrow
    // its main screen ("/gog/<id>"). For a group the service knows, both open the group's screen.
    // Any other group gets neither a tap action nor an arrow, as menuTarget stays empty.
    if (child.gog) {
        const QString sub = RoutePath("/gog").id(child.gog->id);
        open = [this, sub] { push(sub + QStringLiteral("/grupuri")); };
        supergroupMenu = true;
        menuTarget = sub;
    } else if (m_groups.byId(gid)) {
        // Set before the closure below, which copies menuTarget at the moment it is created.
        menuTarget = RoutePath("/groups").id(gid);
        open = [this, menuTarget] { push(menuTarget); };
    }
    auto* card = new GogCard(QStringLiteral("gog-child-") + gid, open);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(10);
    const QString name = gogChildName(child);
    row->addWidget(new Avatar(initialOf(name)), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QString title = child.gog ? gogTitle(child.gog->name, child.gog->level) : groupTitle(name);
    // The mark compares group ids, so it can fall on a nested supergroup as well, through the
    // group record it carries.
    if (g.leaderNow && g.leaderNow->groupId == gid) title += QStringLiteral(" · lider supergrup");
    if (!child.gog && mine(gid)) title += QStringLiteral(" · grupul tău");
    auto* t = gogLabel(title, Palette::text, QStringLiteral("gog-child-title-") + gid);
    t->setFont(kitFont(0, QFont::Bold));
    texts->addWidget(t);
    texts->addWidget(gogLabel(QStringLiteral("lider: ") +
                                  (child.leader ? child.leader->name : QStringLiteral("—")) +
                                  QStringLiteral(" · ") + memberCount(child.members),
                              Palette::muted, QStringLiteral("gog-child-leader-") + gid));
    row->addLayout(texts, 1);
    // Leaders aren't offered a call to themselves. With no signed-in user the uid is empty and
    // matches no real leader's uid.
    const QString me = m_session.user() ? m_session.user()->uid : QString();
    if (mayCall && child.leader && child.leader->uid != me) {
        auto* audio = smallButton(QStringLiteral("☎"), QStringLiteral("Sună liderul"),
                                  QStringLiteral("gog-call-leader-audio-") + gid);
        // The child is copied into the action, because the reference points into m_loader's value,
        // which a later load can replace.
        m_calling->bind(audio, [this, child] { return callLeader(child, false); });
        auto* video = smallButton(QStringLiteral("🎥"), QStringLiteral("Apel video cu liderul"),
                                  QStringLiteral("gog-call-leader-video-") + gid);
        m_calling->bind(video, [this, child] { return callLeader(child, true); });
        row->addWidget(audio);
        row->addWidget(video);
    }
    if (!menuTarget.isEmpty())
        row->addWidget(new GogMenuButton(
            supergroupMenu, [this, menuTarget] { push(menuTarget); },
            QStringLiteral("gog-child-menu-") + gid));
    return card;
}

// The card has no tap action; it only reports the vote, with one chip for each group in the order
// of the reply.
QWidget* SupergroupGroupsPage::sessionCard(const GogSession& session) {
    auto* card = new GogCard(QStringLiteral("gog-session-") + session.id);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(4);
    auto* title = new QLabel(session.title);
    title->setFont(kitFont(0, QFont::Bold));
    title->setWordWrap(true);
    col->addWidget(title);
    col->addWidget(gogLabel(gogSessionLine(session), Palette::muted,
                            QStringLiteral("gog-session-line-") + session.id));
    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    int i = 0;
    for (const GogGroupVote& v : session.votes) {
        // Whatever is neither yes nor no reads as still voting.
        const QString word = v.choice == GroupChoice::yes  ? QStringLiteral("da")
                             : v.choice == GroupChoice::no ? QStringLiteral("nu")
                                                           : QStringLiteral("votează");
        auto* chip = new QLabel(v.groupName + QStringLiteral(": ") + word);
        // Chips are numbered from 0 within their session, so the session id and the number
        // together tell them apart.
        chip->setObjectName(QStringLiteral("gog-chip-%1-%2").arg(session.id, QString::number(i++)));
        chip->setStyleSheet(QStringLiteral(
            "background: #F2F3F5; border-radius: 9px; padding: 2px 8px; color: #111827;"));
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    col->addLayout(chips);
    return card;
}

// Calls one child's leader on behalf of the supergroup's own group. The conditions are checked
// again here, since the value may have changed after the button was drawn; if one fails, it ends
// without a message.
QCoro::Task<> SupergroupGroupsPage::callLeader(GogChild child, bool video) {
    if (!child.leader || !m_loader.value || !m_loader.value->groupId || !m_calls) co_return;
    QPointer<SupergroupGroupsPage> self(this);
    try {
        const CallStarted started = co_await m_calls->call(
            child.leader->uid, child.leader->name, *m_loader.value->groupId, std::nullopt, video);
        if (!self) co_return;
        // Opens the live screen with the id of this call, where callGogLeaders() passes the word
        // "group" instead.
        self->push(CallsService::liveRoute(started.liveId, started.callId));
    } catch (const std::exception& e) {
        if (self) showToast(self, failureText(e));
    }
}

QCoro::Task<> SupergroupGroupsPage::openSheet(QString groupId) {
    QPointer<SupergroupGroupsPage> self(this);
    // The last argument says that the sheet is opened from the supergroup, so it leaves out its
    // button for opening it.
    co_await showGroupGogSheet(this, m_session, m_groups, groupId, true);
    // Runs whenever the wait ends, whether the sheet was used, merely closed or never opened, so
    // the page also picks up changes not announced by the service.
    if (self) self->m_reloads.now();
}

} // namespace quorvane
