/*
 * Shows a group's standing towards supergroups and starts the votes that change it. GogSheet draws
 * its whole body from m_state and m_busy in build(), so a change of either has to be followed by
 * another build(). Both paths, askToJoin() with its GogCandidatePicker and leave(), end in
 * runAction(), which sends the request, fetches the state again and redraws. The coroutines may
 * resume after the sheet is gone, so they hold a QPointer to it and test it after each wait.
 */
#include "gog_sheet.h"

#include "core/counted.h"
#include "core/failure.h"
#include "core/route_path.h"
#include "core/session.h"
#include "features/gog/gog_api.h"
#include "features/gog/gog_dates.h"
#include "features/groups/groups_service.h"
#include "gog_controls.h"
#include "ui/kit/big_button.h"
#include "ui/kit/send_action.h"
#include "ui/kit/sheet.h"
#include "ui/kit/sheet_header.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvane {

namespace {
constexpr QRgb amber = 0xFFD97706;

QLabel* bold(const QString& text, const QString& key, QRgb rgb = Palette::text) {
    auto* l = gogLabel(text, rgb, key);
    l->setFont(kitFont(0, QFont::Bold));
    return l;
}
} // namespace

QString gogCandidateLine(const GogCandidate& c) {
    if (c.isGog)
        return QStringLiteral("supergrup · %1 grupuri · ").arg(c.groups) + memberCount(c.members);
    return QStringLiteral("grup independent · ") + memberCount(c.members);
}

GogSheet::GogSheet(Session& session, GroupsService& groups, QString groupId, GroupGog state,
                   bool fromGog, QWidget* parent)
    : QWidget(parent), m_session(session), m_groups(groups), m_groupId(std::move(groupId)),
      m_state(std::move(state)), m_fromGog(fromGog) {
    setObjectName(QStringLiteral("gog-sheet"));
    // Created once here and not in build(), so that it outlasts the join button, which is remade
    // with each body.
    m_joining = new SendAction(this);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 12, 16, 20);
    m_layout->setSpacing(10);
    m_layout->addWidget(new SheetHeader(QStringLiteral("Supergrup")));
    build();
}

// Replaces the body below the header, which stays. The constructor calls it once and runAction()
// twice, before and after the request.
void GogSheet::build() {
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        // Deletion is deferred because build() can run inside the press handler of a button in
        // this very body: leave() reaches it through runAction() before the first wait. Hiding it
        // first keeps the old body from showing beside the new one.
        m_body->deleteLater();
    }
    m_body = new QWidget;
    auto* col = new QVBoxLayout(m_body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    const GroupGog& s = m_state;
    // A vote open in the group or a pending one blocks both joining and leaving. The button is
    // still drawn then, only without an action.
    const bool underWay = s.openVote || s.pending;
    if (!s.gog) {
        col->addWidget(bold(QStringLiteral("Grup independent din ") + gogDay(s.since),
                            QStringLiteral("gog-independent")));
        // The date is dereferenced below only when this is false, so the code relies on
        // gogReached() being true when there is no canJoinAt. The leave branch relies on the same
        // for canLeaveAt.
        const bool reached = gogReached(s.canJoinAt);
        auto* join = new BigButton({.label = QStringLiteral("Cerem afilierea"),
                                    .color = Palette::indigo,
                                    .busy = m_busy,
                                    .height = 48,
                                    .key = QStringLiteral("gog-join")});
        // All three conditions must hold: an active group, no vote under way and the date reached.
        // Binding through m_joining covers the whole of askToJoin(), including the time the picker
        // is open, when m_busy is still false.
        if (s.active && !underWay && reached) m_joining->bind(join, [this] { return askToJoin(); });
        col->addWidget(join);
        if (!reached)
            col->addWidget(gogLabel(QStringLiteral("Grupul se poate afilia de la ") +
                                        gogDay(*s.canJoinAt) +
                                        QStringLiteral(" (6 luni independent)"),
                                    Palette::muted, QStringLiteral("gog-join-from")));
    } else {
        col->addWidget(bold(QStringLiteral("În „") + gogTitle(s.gog->name, s.gog->level) +
                                QStringLiteral("” din ") + gogDay(s.since),
                            QStringLiteral("gog-in")));
        // When the sheet was opened from the supergroup's own page, a button leading there would
        // be pointless.
        if (!m_fromGog) {
            auto* open = new BigButton({.label = QStringLiteral("Deschide supergrupul"),
                                        .color = Palette::indigo,
                                        .key = QStringLiteral("gog-open")});
            open->setOnPressed([this, id = s.gog->id] {
                // The router is looked up before the sheet closes, while this widget still has its
                // place in the window. The id is a copy in the closure, so nothing is read from
                // the sheet after close().
                Router* r = Router::forNavigation(this);
                if (Sheet* sheet = Sheet::of(this)) sheet->close(std::any());
                if (r) r->push(RoutePath("/gog").id(id));
            });
            col->addWidget(open);
        }
        const bool reached = gogReached(s.canLeaveAt);
        auto* leave = new BigButton({.label = QStringLiteral("Ieșim din supergrup"),
                                     .outlined = true,
                                     .busy = m_busy,
                                     .key = QStringLiteral("gog-leave")});
        if (s.active && !underWay && reached) leave->setOnPressed([this] { this->leave(); });
        col->addWidget(leave);
        if (!reached)
            col->addWidget(gogLabel(QStringLiteral("Grupul poate ieși de la ") +
                                        gogDay(*s.canLeaveAt) +
                                        QStringLiteral(" (6 luni în supergrup)"),
                                    Palette::muted, QStringLiteral("gog-leave-from")));
    }
    if (!s.active)
        col->addWidget(bold(QStringLiteral("Grupul are sub 3 membri: e doar inițiat."),
                            QStringLiteral("gog-inactive"), amber));
    if (s.openVote)
        col->addWidget(gogLabel(QStringLiteral("Vot deschis în grup: ") + s.openVote->title +
                                    QStringLiteral(" (îl găsești sus, la „De votat”)"),
                                Palette::text, QStringLiteral("gog-open-vote")));
    if (s.pending) {
        // Counts the groups that chose something other than pending, while the total comes from
        // voters and not from the length of the list: with yes, no and pending among 3 voters the
        // line says "2 din 3".
        int decided = 0;
        for (const GogGroupVote& v : s.pending->votes)
            if (v.choice != GroupChoice::pending) ++decided;
        // The three texts go into a single arg() call, which fills all places at once; with
        // chained calls, a title that contains "%2" would have its own text replaced.
        col->addWidget(gogLabel(QStringLiteral("La vot: %1 · %2 din %3 grupuri au hotărât")
                                    .arg(s.pending->title, QString::number(decided),
                                         QString::number(s.pending->voters)),
                                Palette::text, QStringLiteral("gog-pending")));
    }
    m_layout->addWidget(m_body);
    m_body->show();
}

// Loads the candidates, lets the user pick one and sends the request through runAction(). It ends
// early, with nothing sent, when the load fails, the sheet goes away or is hidden meanwhile, or
// the picker closes without a choice.
QCoro::Task<> GogSheet::askToJoin() {
    if (m_busy) co_return;
    QPointer<GogSheet> self(this);
    std::vector<GogCandidate> list;
    try {
        GogApi client(m_session.api());
        list = co_await client.candidates(m_groupId);
    } catch (const std::exception& e) {
        if (self) showToast(self, failureText(e));
        co_return;
    }
    if (!self || !isVisible()) co_return;
    // The picker asks for 70% of the window's height, cut to a whole number: 800 gives 560.
    const int height = window() ? int(window()->height() * 0.7) : 400;
    // The builder owns copies of the list and the height, so it doesn't depend on this coroutine's
    // locals.
    std::function<QWidget*()> builder = [list, height]() -> QWidget* {
        return new GogCandidatePicker(list, height);
    };
    Sheet::Options options;
    options.isScrollControlled = true;
    const std::optional<GogCandidate> picked =
        co_await showSheet<GogCandidate>(this, std::move(builder), options);
    if (!self || !picked || !self->isVisible()) co_return;
    const QString target = picked->id;
    const QString groupId = m_groupId;
    Session* session = &m_session;
    // The request carries copies of the ids and a pointer to the session, not the sheet, so it can
    // finish after the sheet is destroyed. The session itself has to outlive it.
    std::function<QCoro::Task<>()> request = [session, groupId, target]() -> QCoro::Task<> {
        GogApi client(session->api());
        co_await client.join(groupId, target);
    };
    co_await self->runAction(
        std::move(request),
        QStringLiteral("Votul a început: grupul hotărăște dacă cere afilierea la „") +
            picked->name + QStringLiteral("”"));
}

void GogSheet::leave() {
    const QString groupId = m_groupId;
    Session* session = &m_session;
    std::function<QCoro::Task<>()> request = [session, groupId]() -> QCoro::Task<> {
        GogApi client(session->api());
        co_await client.leave(groupId);
    };
    // The returned task is dropped; a QCoro task runs on without an awaiter. runAction() takes the
    // request by value, which keeps the closure alive while the coroutine started from it is
    // suspended.
    runAction(std::move(request),
              QStringLiteral("Votul a început: grupul hotărăște cu jumătate + 1"));
}

// Runs one request at a time: m_busy is set before the first wait, so a second call returns at
// once. The success text is shown as soon as the request is through, before the state is fetched
// again.
QCoro::Task<> GogSheet::runAction(std::function<QCoro::Task<>()> request, QString success) {
    if (m_busy) co_return;
    QPointer<GogSheet> self(this);
    QPointer<GroupsService> groups(&m_groups);
    m_busy = true;
    build();
    try {
        co_await request();
        if (self) showToast(self, success);
        if (!self) co_return;
        GogApi client(m_session.api());
        GroupGog fresh = co_await client.groupGog(m_groupId);
        if (!self) co_return;
        self->m_state = std::move(fresh);
        // Announced only after the fresh state is in place. The service is held by its own
        // QPointer, since the waits above could outlast it.
        if (groups) groups->groupChanged(self->m_groupId);
    } catch (const std::exception& e) {
        // Reached when either the request or the fetch after it fails; m_state then keeps its
        // former value.
        if (self) showToast(self, failureText(e));
    }
    // Tested once more, because both the catch path and the announcement above can arrive here
    // without a sheet. The busy mark is cleared on success and on failure alike, otherwise the
    // buttons would stay busy.
    if (!self) co_return;
    self->m_busy = false;
    self->build();
}

GogCandidatePicker::GogCandidatePicker(std::vector<GogCandidate> candidates, int height,
                                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("gog-candidates"));
    setMinimumHeight(height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 20);
    layout->setSpacing(8);
    layout->addWidget(new SheetHeader(QStringLiteral("Unde cere grupul afilierea?")));
    if (candidates.empty()) {
        layout->addWidget(gogLabel(QStringLiteral("Nu e niciun supergrup sau grup de același "
                                                  "nivel și tip."),
                                   Palette::muted, QStringLiteral("gog-cand-empty")));
    }
    for (const GogCandidate& c : candidates) {
        // The card copies the candidate, as the vector is a constructor parameter and is gone by
        // the time of a tap. The copy is what the picker closes with, in the type askToJoin()
        // expects from showSheet().
        auto* card =
            new GogCard(QStringLiteral("gog-cand-") + c.id, [this, c] { closeSheet(this, c); });
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        auto* icon = new QLabel(c.isGog ? QStringLiteral("◎") : QStringLiteral("●"));
        icon->setFont(kitFont(2, QFont::Bold));
        row->addWidget(icon);
        auto* texts = new QVBoxLayout;
        auto* name = new QLabel(c.name);
        name->setFont(kitFont(0, QFont::Bold));
        texts->addWidget(name);
        texts->addWidget(gogLabel(gogCandidateLine(c), Palette::muted));
        row->addLayout(texts, 1);
        layout->addWidget(card);
    }
    layout->addStretch(1);
}

} // namespace quorvane
