/*
 * Shows the members of a group or supergroup with a presence dot and call buttons. load() fetches
 * the group's detail through m_loader, and rebuild() turns that value, the service's online set
 * and the session's user into keyed parts for KeyedRows. Two signals feed it: `changes` for this
 * group, or for no group in particular, triggers a reload, while `changed` only schedules a
 * rebuild from what is already loaded. The call buttons share one SendAction, m_calling, and lead
 * to call() or callAll(), which open the live route once the call has started.
 */
#include "members_screen.h"

#include "core/api.h"
#include "core/counted.h"
#include "core/failure.h"
#include "core/session.h"
#include "features/calls/calls_service.h"
#include "features/controls/group_texts.h"
#include "features/groups/groups_service.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/send_action.h"
#include "ui/kit/symbol.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Round initial with the presence dot at its lower right.
class Avatar final : public QWidget {
public:
    Avatar(QString initial, bool online) : m_initial(std::move(initial)), m_online(online) {
        setFixedSize(40, 40);
    }
    void setOnline(bool online) {
        // Repaints only on a real change, so a rebuild can hand over the same presence again at no
        // cost.
        if (online == m_online) return;
        m_online = online;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::of(0xFFE0E7FF));
        p.drawEllipse(QRectF(0, 0, 38, 38));
        p.setPen(Palette::of(Palette::indigo));
        p.setFont(kitFont(1, QFont::Bold));
        p.drawText(QRectF(0, 0, 38, 38), Qt::AlignCenter, m_initial);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Palette::of(m_online ? Palette::green : 0xFFD0D5DD));
        // The dot spans 27 to 38 and half of its 2-wide white outline falls outside, reaching 39,
        // so it stays within the fixed 40 by 40 widget.
        p.drawEllipse(QRectF(27, 27, 11, 11));
    }

private:
    QString m_initial;
    bool m_online;
};

QLabel* coloured(const QString& text, QRgb color, int delta = 0,
                 QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(kitFont(delta, weight));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(color));
    label->setPalette(pal);
    return label;
}

// The press is wired through calling->bind() rather than a connect here, so a caller passes just a
// function that returns the task to run. `key` becomes the button's object name.
QToolButton* callButton(const QString& key, const QString& glyph, const QString& tip,
                        SendAction* calling, SendAction::Send send) {
    auto* b = new QToolButton;
    b->setObjectName(key);
    setSymbol(b, glyph, Palette::of(Palette::text), 18);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    calling->bind(b, std::move(send));
    return b;
}

} // namespace

// After construction only the presence can change. A row that must show anything else differently
// has to be made anew, which rebuild() brings about through the row's key.
MemberRow::MemberRow(const Member& m, bool supergroup, bool me, bool online, SendAction* calling,
                     std::function<QCoro::Task<>(bool)> call, QWidget* parent)
    : QWidget(parent), m_online(online) {
    setObjectName(QStringLiteral("member-") + m.user.uid);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(10);
    // "ana" gives "A"; a member without a name gets a question mark, so the circle is not left
    // blank.
    const QString initial =
        m.user.name.isEmpty() ? QStringLiteral("?") : m.user.name.left(1).toUpper();
    auto* avatar = new Avatar(initial, online);
    avatar->setObjectName(QStringLiteral("member-dot-") + m.user.uid);
    m_avatar = avatar;
    row->addWidget(avatar);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QString name = m.user.name;
    if (me) name += QStringLiteral(" (tu)");
    // Both marks can apply at once: a leader looking at their own group reads "Ana (tu) · lider
    // grup".
    if (m.role == MemberRole::leader)
        name += supergroup ? QStringLiteral(" · lider supergrup") : QStringLiteral(" · lider grup");
    auto* nameLabel = coloured(name, Palette::text, 0, QFont::DemiBold);
    nameLabel->setObjectName(QStringLiteral("member-name-") + m.user.uid);
    texts->addWidget(nameLabel);
    QLabel* place =
        m.geo ? coloured(groupPlaceShort(*m.geo), Palette::indigo, -1)
              : coloured(QStringLiteral("Secția de votare: nealeasă"), Palette::muted, -1);
    place->setObjectName(QStringLiteral("member-sectie-") + m.user.uid);
    texts->addWidget(place);
    row->addLayout(texts, 1);

    // The buttons need four things together: another person, one who accepts calls, a call action
    // and a SendAction. If one is missing the row shows its texts only. Each button keeps its own
    // copy of the action, so it does not depend on the constructor's parameter.
    if (!me && m.acceptsCalls && call && calling) {
        row->addWidget(callButton(QStringLiteral("call-audio-") + m.user.uid, QStringLiteral("☎"),
                                  QStringLiteral("Sună"), calling, [call] { return call(false); }));
        row->addWidget(callButton(QStringLiteral("call-video-") + m.user.uid, QStringLiteral("🎥"),
                                  QStringLiteral("Apel video"), calling,
                                  [call] { return call(true); }));
    }
}

void MemberRow::setOnline(bool online) {
    m_online = online;
    // The constructor stores an Avatar in m_avatar, which is what makes this cast valid; another
    // widget type there would break it.
    static_cast<Avatar*>(m_avatar)->setOnline(online);
}

MembersScreen::MembersScreen(GroupsService& groups, CallsService& calls, const Session& session,
                             QString groupId, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_groups(groups), m_calls(calls), m_session(session),
      m_id(std::move(groupId)), m_reloads([this] { return load(); }),
      m_calling(new SendAction(this)) {
    setObjectName(QStringLiteral("members-screen"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScreenFrame({.loadingKey = QStringLiteral("members-loading"),
                               .errorKey = QStringLiteral("members-error"),
                               .margins = {16, 12, 16, 12},
                               .spacing = 4});
    page->addWidget(m_frame, 1);
    m_rows = new KeyedRows(4);
    m_frame->column()->addWidget(m_rows);
    m_frame->column()->addStretch(1);
    // Nothing is loaded yet, so this first pass puts up the top bar and the loading view. It needs
    // m_frame, and later passes need m_rows, so both are made before it.
    rebuild();
    m_reloads.now();
    // A change without an id may concern any group and reloads too; one that names another group
    // is ignored.
    connect(&m_groups, &GroupsService::changes, this, [this](const std::optional<QString>& id) {
        if (!id || *id == m_id) m_reloads.trigger();
    });
    // Presence follows the service's online sets without a new load.
    connect(&m_groups, &GroupsService::changed, this, &MembersScreen::scheduleRebuild);
}

void MembersScreen::refreshOnReturn() {
    m_reloads.now();
}

void MembersScreen::scheduleRebuild() {
    m_rebuild.schedule();
}

QCoro::Task<> MembersScreen::load() {
    // The outcome stays in m_loader, where rebuild() reads it as a value or an error.
    co_await m_loader.load([this] { return m_groups.detail(m_id); });
}

// The member is taken by value, because the coroutine can outlive the row and the loaded detail it
// came from: a reload during the wait may replace both. A started call opens its live route and a
// failure shows a toast, but neither happens if the screen is gone by then.
QCoro::Task<> MembersScreen::call(Member member, bool video) {
    QPointer<MembersScreen> self(this);
    try {
        const CallStarted started =
            co_await m_calls.call(member.user.uid, member.user.name, m_id, std::nullopt, video);
        if (!self) co_return;
        if (Router* r = Router::forNavigation(self))
            r->push(CallsService::liveRoute(started.liveId, started.callId));
    } catch (const std::exception& e) {
        if (self) showToast(self, failureText(e));
    }
}

// Follows the same path as call(), except that the route gets the fixed word "group" where call()
// passes the call's id.
QCoro::Task<> MembersScreen::callAll(bool video) {
    QPointer<MembersScreen> self(this);
    try {
        const CallStarted started = co_await m_calls.callGroup(m_id, video);
        if (!self) co_return;
        if (Router* r = Router::forNavigation(self))
            r->push(CallsService::liveRoute(started.liveId, QStringLiteral("group")));
    } catch (const std::exception& e) {
        if (self) showToast(self, failureText(e));
    }
}

void MembersScreen::showTopBar() {
    // Until a detail is loaded this is false, so the bar starts with the plain group title.
    const bool supergroup = m_loader.value && m_loader.value->group.supergroupId.has_value();
    // The bar is replaced only when the kind changes, so ordinary rebuilds, such as those for
    // presence, leave it alone.
    if (m_barSupergroup == supergroup) return;
    m_barSupergroup = supergroup;
    m_frame->setTopBar(new TopBar({.title = supergroup ? QStringLiteral("Membrii supergrupului")
                                                       : QStringLiteral("Membrii grupului"),
                                   .showBack = true,
                                   .showHome = true,
                                   .groupId = m_id}));
}

void MembersScreen::rebuild() {
    showTopBar();
    // A loaded value wins over an error: the failure view appears only when there are no members
    // to show.
    if (!m_loader.value) {
        if (m_loader.error)
            m_frame->showFailure(*m_loader.error);
        else
            m_frame->showLoading();
        return;
    }
    m_frame->showContent();
    const GroupDetail& d = *m_loader.value;
    const bool supergroup = d.group.supergroupId.has_value();
    const QString myUid = m_session.user() ? m_session.user()->uid : QString();
    const bool myRecord = d.group.leader && d.group.leader->uid == myUid;
    QPointer<MembersScreen> self(this);
    std::vector<KeyedRows::Part> parts;
    // In a plain group every viewer gets the box that calls all members; in a supergroup only its
    // leader does. Its key is constant and it has no update step, since nothing in it depends on
    // the loaded data.
    if (!supergroup || myRecord)
        parts.push_back(
            {QStringLiteral("call-all"), [self, calling = m_calling] {
                 auto* box = new QWidget;
                 box->setObjectName(QStringLiteral("group-call-all"));
                 auto* row = new QHBoxLayout(box);
                 row->setContentsMargins(0, 4, 0, 12);
                 row->addWidget(
                     coloured(QStringLiteral("Sună toți membrii"), Palette::text, 0, QFont::Bold),
                     1);
                 row->addWidget(callButton(QStringLiteral("group-call-audio"), QStringLiteral("☎"),
                                           QStringLiteral("Sună toți membrii (audio)"), calling,
                                           [self] { return self->callAll(false); }));
                 row->addWidget(callButton(QStringLiteral("group-call-video"), QStringLiteral("🎥"),
                                           QStringLiteral("Sună toți membrii (video)"), calling,
                                           [self] { return self->callAll(true); }));
                 return box;
             }});
    // A supergroup's list can be shorter than its membership, so its count comes from the record;
    // a plain group counts the list itself.
    const qint64 count = supergroup ? d.group.memberCount : qint64(d.members.size());
    const QString countText = memberCount(count);
    // The key does not contain the number, so a new count changes the text of the existing line
    // instead of making another one.
    parts.push_back({QStringLiteral("count"),
                     [countText] {
                         auto* line = coloured(countText, Palette::muted, -1);
                         line->setObjectName(QStringLiteral("members-count"));
                         return line;
                     },
                     [countText](QWidget* w) { static_cast<QLabel*>(w)->setText(countText); }});
    // A group without an entry gives an empty set, which shows every member as offline.
    const QSet<QString> online = m_groups.online().value(m_id);
    // This matters for supergroups only. With 12 members listed and a memberCount of 30 the list
    // is partial and all 12 are callable; with 12 of 12 only the leaders are. In a plain group
    // every member is callable either way.
    const bool partial = qint64(d.members.size()) < d.group.memberCount;
    for (const Member& m : d.members) {
        const bool callable = !supergroup || partial || m.role == MemberRole::leader;
        const bool me = m.user.uid == myUid;
        const bool on = online.contains(m.user.uid);
        // What the row shows besides presence: a change of it makes a new row.
        const QString shape = QStringList{m.user.uid,
                                          m.user.name,
                                          QString::number(int(m.role)),
                                          m.geo ? groupPlaceShort(*m.geo) : QString(),
                                          QString::number(m.acceptsCalls),
                                          QString::number(callable),
                                          QString::number(me),
                                          QString::number(supergroup)}
                                  .join(QChar(0x1f));
        // The builder copies the member, because its call action can run long after this loop over
        // the loader's data. The last function carries presence alone: when someone comes online
        // the key is the same and only the dot changes, while a new role gives a different key and
        // so a new row.
        parts.push_back({shape,
                         [self, calling = m_calling, m, supergroup, me, on, callable] {
                             std::function<QCoro::Task<>(bool)> action;
                             // Left empty for a member who is not callable, which is how MemberRow
                             // knows to leave out the call buttons.
                             if (callable)
                                 action = [self, m](bool video) { return self->call(m, video); };
                             return new MemberRow(m, supergroup, me, on, calling,
                                                  std::move(action));
                         },
                         [on](QWidget* w) { static_cast<MemberRow*>(w)->setOnline(on); }});
    }
    m_rows->show(parts);
}

} // namespace quorvane
