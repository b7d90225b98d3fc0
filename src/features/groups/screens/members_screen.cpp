#include "members_screen.h"

#include "core/api.h"
#include "core/failure.h"
#include "core/session.h"
#include "features/calls/calls_service.h"
#include "features/controls/group_texts.h"
#include "features/groups/groups_service.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>

namespace quorvane {

namespace {

// Round initial with the presence dot at its lower right.
class Avatar final : public QWidget {
public:
    Avatar(QString initial, bool online) : m_initial(std::move(initial)), m_online(online) {
        setFixedSize(40, 40);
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

QToolButton* callButton(const QString& key, const QString& glyph, const QString& tip,
                        std::function<void()> onTap) {
    auto* b = new QToolButton;
    b->setObjectName(key);
    b->setText(glyph);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    QObject::connect(b, &QToolButton::clicked, b, [onTap = std::move(onTap)] { onTap(); });
    return b;
}

} // namespace

MemberRow::MemberRow(const Member& m, bool supergroup, bool me, bool online,
                     std::function<void(bool)> call, QWidget* parent)
    : QWidget(parent), m_online(online) {
    setObjectName(QStringLiteral("member-") + m.user.uid);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(10);
    const QString initial =
        m.user.name.isEmpty() ? QStringLiteral("?") : m.user.name.left(1).toUpper();
    auto* avatar = new Avatar(initial, online);
    avatar->setObjectName(QStringLiteral("member-dot-") + m.user.uid);
    row->addWidget(avatar);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QString name = m.user.name;
    if (me) name += QStringLiteral(" (tu)");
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

    if (!me && m.acceptsCalls && call) {
        row->addWidget(callButton(QStringLiteral("call-audio-") + m.user.uid, QStringLiteral("☎"),
                                  QStringLiteral("Sună"), [call] { call(false); }));
        row->addWidget(callButton(QStringLiteral("call-video-") + m.user.uid, QStringLiteral("🎥"),
                                  QStringLiteral("Apel video"), [call] { call(true); }));
    }
}

MembersScreen::MembersScreen(GroupsService& groups, CallsService& calls, const Session& session,
                             QString groupId, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_groups(groups), m_calls(calls), m_session(session),
      m_id(std::move(groupId)), m_reloads([this] { return load(); }) {
    setObjectName(QStringLiteral("members-screen"));
    m_page = new QVBoxLayout(this);
    m_page->setContentsMargins(0, 0, 0, 0);
    rebuild();
    m_reloads.now();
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
    QPointer<MembersScreen> self(this);
    const Generation::Ticket ticket = m_loads.begin();
    try {
        GroupDetail detail = co_await m_groups.detail(m_id);
        if (!self || !self->m_loads.take(ticket)) co_return;
        self->m_detail = std::move(detail);
        self->m_error.reset();
        self->rebuild();
    } catch (const std::exception& e) {
        if (!self || !self->m_loads.fresh(ticket)) co_return;
        self->m_error = failureText(e);
        if (!self->m_detail) self->rebuild();
    }
}

QCoro::Task<> MembersScreen::call(Member member, bool video) {
    QPointer<MembersScreen> self(this);
    try {
        const CallStarted started =
            co_await m_calls.call(member.user.uid, member.user.name, m_id, std::nullopt, video);
        if (!self) co_return;
        if (Router* r = Router::of(self))
            r->push(CallsService::liveRoute(started.liveId, started.callId));
    } catch (const std::exception& e) {
        if (self) showToast(self, failureText(e));
    }
}

QCoro::Task<> MembersScreen::callAll(bool video) {
    QPointer<MembersScreen> self(this);
    try {
        const CallStarted started = co_await m_calls.callGroup(m_id, video);
        if (!self) co_return;
        if (Router* r = Router::of(self))
            r->push(QStringLiteral("/live/") + Api::seg(started.liveId) +
                    QStringLiteral("?call=group"));
    } catch (const std::exception& e) {
        if (self) showToast(self, failureText(e));
    }
}

void MembersScreen::rebuild() {
    if (m_content) {
        m_page->removeWidget(m_content);
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    const bool supergroup = m_detail && m_detail->group.supergroupId.has_value();
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TopBar({.title = supergroup ? QStringLiteral("Membrii supergrupului")
                                                      : QStringLiteral("Membrii grupului"),
                                  .showBack = true,
                                  .showHome = true,
                                  .groupId = m_id}));
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(16, 12, 16, 12);
    list->setSpacing(4);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    if (!m_detail) {
        if (m_error) {
            auto* error = coloured(*m_error, Palette::red);
            error->setObjectName(QStringLiteral("members-error"));
            list->addWidget(error);
        } else {
            auto* progress = new QProgressBar;
            progress->setObjectName(QStringLiteral("members-loading"));
            progress->setRange(0, 0);
            progress->setTextVisible(false);
            progress->setFixedWidth(120);
            list->addWidget(progress, 0, Qt::AlignCenter);
        }
    } else {
        const GroupDetail& d = *m_detail;
        const QString myUid = m_session.user() ? m_session.user()->uid : QString();
        const bool myRecord = d.group.leader && d.group.leader->uid == myUid;
        QPointer<MembersScreen> self(this);
        if (!supergroup || myRecord) {
            auto* box = new QWidget;
            box->setObjectName(QStringLiteral("group-call-all"));
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 4, 0, 4);
            row->addWidget(
                coloured(QStringLiteral("Sună toți membrii"), Palette::text, 0, QFont::Bold), 1);
            row->addWidget(callButton(QStringLiteral("group-call-audio"), QStringLiteral("☎"),
                                      QStringLiteral("Sună toți membrii (audio)"), [self] {
                                          if (self) self->callAll(false);
                                      }));
            row->addWidget(callButton(QStringLiteral("group-call-video"), QStringLiteral("🎥"),
                                      QStringLiteral("Sună toți membrii (video)"), [self] {
                                          if (self) self->callAll(true);
                                      }));
            list->addWidget(box);
        }
        list->addSpacing(8);
        const qint64 count = supergroup ? d.group.memberCount : qint64(d.members.size());
        auto* countLine = coloured(QStringLiteral("%1 membri").arg(count), Palette::muted, -1);
        countLine->setObjectName(QStringLiteral("members-count"));
        list->addWidget(countLine);
        const QSet<QString> online = m_groups.online().value(m_id);
        const bool partial = qint64(d.members.size()) < d.group.memberCount;
        for (const Member& m : d.members) {
            std::function<void(bool)> action;
            if (!supergroup || partial || m.role == MemberRole::leader)
                action = [self, m](bool video) {
                    if (self) self->call(m, video);
                };
            list->addWidget(new MemberRow(m, supergroup, m.user.uid == myUid,
                                          online.contains(m.user.uid), std::move(action)));
        }
    }
    list->addStretch(1);
    m_content = new PhoneBody({.child = column, .maxWidth = 520});
    m_page->addWidget(m_content);
}

} // namespace quorvane
