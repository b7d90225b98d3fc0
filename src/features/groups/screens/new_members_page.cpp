/*
 * Lists the people on their way into a group, with the step each has reached, and starts the ways
 * to add another. rebuild() draws the loader's state as loading, failure or body; content() picks
 * the button for the user's role and table() makes the rows. A row can lead to its vote or to a
 * sheet with its invitation, where the invitation can be withdrawn. invite(), propose() and
 * showInvite() wait for what they opened to close and then load again, so the table follows what
 * was done there.
 */
#include "new_members_page.h"

#include "core/api.h"
#include "core/failure.h"
#include "core/route_path.h"
#include "features/controls/group_texts.h"
#include "features/groups/groups_service.h"
#include "features/help/screens/doc_info_button.h"
#include "invite_code_box.h"
#include "invite_sheet.h"
#include "ui/kit/big_button.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/sheet.h"
#include "ui/kit/sheet_header.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <map>

namespace quorvane {

namespace {

QLabel* coloured(const QString& text, QRgb color, QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(kitFont(0, weight));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(color));
    label->setPalette(pal);
    return label;
}

// One line of the table; a click runs onTap when there is one.
class NewMemberLine final : public QWidget {
public:
    // The row is named after its decision, or after the person when there is none, and its parts
    // add a suffix: decision 7 gives "new-member-7" and "new-member-7-step". The name must be set
    // first, as the suffixes are built on it.
    NewMemberLine(const NewMember& m, std::function<void()> onTap) : m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("new-member-") + m.decisionId.value_or(m.name));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        // The stretches 5 and 6 repeat those of the table's head, which keeps the columns in line.
        row->addWidget(coloured(m.name, Palette::text, QFont::Bold), 5);
        auto* step = coloured(newMemberStep(m), newMemberColor(m.status), QFont::Bold);
        step->setObjectName(objectName() + QStringLiteral("-step"));
        row->addWidget(step, 6);
        // The chevron and the hand cursor appear only on rows that do something when clicked.
        if (m_onTap) {
            auto* chevron = coloured(QStringLiteral("›"), Palette::muted);
            chevron->setObjectName(objectName() + QStringLiteral("-chevron"));
            row->addWidget(chevron);
            setCursor(Qt::PointingHandCursor);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && m_onTap) m_onTap();
        QWidget::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
};

// The sheet of one direct invitation: its code, and the withdrawal.
class InvitationSheet final : public QWidget {
public:
    // The invitation is moved into m_invite, so the title and the code box read the member and not
    // the parameter.
    InvitationSheet(GroupsService& groups, InviteView invite)
        : m_groups(&groups), m_invite(std::move(invite)) {
        setObjectName(QStringLiteral("new-members-invite-sheet"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 8, 16, 16);
        layout->setSpacing(10);
        layout->addWidget(
            new SheetHeader(QStringLiteral("Invitația pentru ") + invitationKey(m_invite)));
        // An invitation without a code has nothing to pass on, so a line says that it waits in the
        // app.
        if (m_invite.code)
            layout->addWidget(new InviteCodeBox(m_invite));
        else
            layout->addWidget(
                coloured(QStringLiteral("Invitația îl așteaptă în aplicație."), Palette::muted));
        // Made empty and hidden in advance; withdraw() only fills it in and shows it.
        m_error = coloured(QString(), Palette::red);
        m_error->setObjectName(QStringLiteral("new-members-cancel-error"));
        m_error->hide();
        layout->addWidget(m_error);
        m_cancel = new BigButton({.label = QStringLiteral("Retrage invitația"),
                                  .onPressed = [this] { withdraw(); },
                                  .color = Palette::red,
                                  .key = QStringLiteral("new-members-cancel")});
        layout->addWidget(m_cancel);
    }

private:
    // Does nothing when the service is gone or a withdrawal is already under way. A new try hides
    // the previous reason first.
    QCoro::Task<> withdraw() {
        if (!m_groups || m_cancel->busy()) co_return;
        QPointer<InvitationSheet> self(this);
        m_cancel->setBusy(true);
        m_error->hide();
        try {
            co_await m_groups->cancelInvite(m_invite.id);
            // The true is the sheet's result, which showInvite() takes as the sign to reload. The
            // button stays busy on this path, so it cannot be pressed again while the sheet
            // closes.
            if (self) closeSheet(self.data(), true);
            co_return;
        } catch (const std::exception& e) {
            // The sheet stays open with the server's reason.
            if (!self) co_return;
            self->m_error->setText(failureText(e));
            self->m_error->show();
        }
        // Reached only after a failure: the button is released so that the withdrawal can be tried
        // again.
        if (self) self->m_cancel->setBusy(false);
    }

    // The sheet does not own the service and may outlast it; the pointer then turns null and
    // withdraw() stops at its first test.
    QPointer<GroupsService> m_groups;
    InviteView m_invite;
    QLabel* m_error = nullptr;
    BigButton* m_cancel = nullptr;
};

} // namespace

// Missing counts read as 0, so 2 supports of 5 needed give "susținere 2 din 5", and with both
// unset it is "0 din 0". An unknown status gives an empty text, which leaves the row with the name
// alone.
QString newMemberStep(const NewMember& m) {
    switch (m.status) {
    case NewMemberStatus::proposal:
        return QStringLiteral("Propunere făcută · susținere %1 din %2")
            .arg(m.supports.value_or(0))
            .arg(m.supportsNeeded.value_or(0));
    case NewMemberStatus::presenting:
        return QStringLiteral("Inițiativă · în prezentare");
    case NewMemberStatus::voting:
        return QStringLiteral("Vot în curs");
    case NewMemberStatus::invited:
        return QStringLiteral("Invitație trimisă");
    case NewMemberStatus::unknown:
        break;
    }
    return {};
}

// Proposals and unknown statuses share the muted colour through the default case.
quint32 newMemberColor(NewMemberStatus status) {
    switch (status) {
    case NewMemberStatus::presenting:
        return Palette::accent;
    case NewMemberStatus::voting:
        return 0xFFF59E0B;
    case NewMemberStatus::invited:
        return Palette::green;
    default:
        return Palette::muted;
    }
}

// The name of the invited user comes first, then the e-mail, then an empty text. The result is
// both the title of the sheet and the key by which table() matches a row to its invitation, so a
// change here affects both.
QString invitationKey(const InviteView& invite) {
    if (invite.to) return invite.to->name;
    return invite.toEmail.value_or(QString());
}

NewMembersPage::NewMembersPage(GroupsService& groups, QString groupId, QWidget* parent)
    : QWidget(parent), m_groups(groups), m_id(std::move(groupId)) {
    setObjectName(QStringLiteral("new-members-page"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScreenFrame({.errorKey = QStringLiteral("new-members-error")});
    m_frame->setTopBar(new TopBar(
        {.title = QStringLiteral("Membri noi"),
         .showBack = true,
         .showHome = true,
         .groupId = m_id,
         .trailing = new DocInfoButton(QStringLiteral("Membri noi"), QStringLiteral("membrii"),
                                       {QStringLiteral("Intrarea în grup")})}));
    page->addWidget(m_frame, 1);
    // Needs m_frame. Nothing is loaded yet, so this first call puts the frame in its loading state
    // before the request starts.
    rebuild();
    load();
}

QCoro::Task<> NewMembersPage::load() {
    co_await m_loader.load([this] { return m_groups.detail(m_id); });
}

// Loads again however the sheet was closed, since its result is not looked at. The page may be
// gone by then, hence the check.
QCoro::Task<> NewMembersPage::invite() {
    QPointer<NewMembersPage> self(this);
    co_await showInviteSheet(this, m_groups, m_id);
    if (self) co_await self->load();
}

// Opens the form for a new vote with its kind already set to a new member, and waits until that
// page closes. Without a router it ends at once, with no reload.
QCoro::Task<> NewMembersPage::propose() {
    QPointer<NewMembersPage> self(this);
    Router* r = Router::forNavigation(this);
    if (!r) co_return;
    PushResult closed = r->push(RoutePath("/groups")
                                    .id(m_id)
                                    .add("votes/new")
                                    .query("kind", "groupDecision")
                                    .query("sub", "memberNew"));
    co_await closed;
    if (self) co_await self->load();
}

// The invitation is taken by value, as the coroutine needs it after the row that was clicked may
// have been remade.
QCoro::Task<> NewMembersPage::showInvite(InviteView invite) {
    QPointer<NewMembersPage> self(this);
    QPointer<GroupsService> service(&m_groups);
    // Built apart from the wait: g++ 12 mishandles temporaries inside co_await.
    std::function<QWidget*()> builder = [service, invite]() -> QWidget* {
        return service ? new InvitationSheet(*service, invite) : nullptr;
    };
    Sheet::Options options;
    const std::optional<bool> withdrawn =
        co_await showSheet<bool>(this, std::move(builder), options);
    // A sheet closed without a result gives an empty optional, which counts as not withdrawn and
    // saves a reload.
    if (self && withdrawn.value_or(false)) co_await self->load();
}

void NewMembersPage::rebuild() {
    // A value goes before an error: the failure is shown only when there is no group to draw.
    if (!m_loader.value) {
        if (m_loader.error)
            m_frame->showFailure(*m_loader.error);
        else
            m_frame->showLoading();
        return;
    }
    m_frame->showContent();
    // The body is remade after the page's own actions; the frame keeps its scroll.
    m_frame->replaceBody(content(*m_loader.value));
}

QWidget* NewMembersPage::content(const GroupDetail& d) {
    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(16, 12, 16, 12);
    list->setSpacing(10);
    // In a group that admits by vote, a member who is not an observer may propose; an unset
    // observer flag counts as not an observer. Otherwise the leader's role brings the invite
    // button, and without it there is no button at all.
    if (newMembersByVote(d.group) && !d.observer.value_or(false)) {
        list->addWidget(new BigButton({.label = QStringLiteral("Propune un membru nou"),
                                       .onPressed = [this] { propose(); },
                                       .key = QStringLiteral("new-members-propose")}));
    } else if (d.myRole == MemberRole::leader) {
        list->addWidget(new BigButton({.label = QStringLiteral("Invită"),
                                       .onPressed = [this] { invite(); },
                                       .key = QStringLiteral("new-members-invite")}));
    }
    list->addSpacing(6);
    list->addWidget(table(d));
    list->addStretch(1);
    return body;
}

QWidget* NewMembersPage::table(const GroupDetail& d) {
    // A missing list and an empty one read the same to the user.
    if (!d.newMembers || d.newMembers->empty()) {
        auto* none =
            coloured(QStringLiteral("Niciun membru nou pe drum spre grup."), Palette::muted);
        none->setObjectName(QStringLiteral("new-members-none"));
        return none;
    }
    // Indexed by the text that rows are matched on. When two invitations share a key, the later
    // one replaces the earlier: with two for "Ana", the row opens the second.
    std::map<QString, InviteView> invites;
    for (const InviteView& inv : d.invites)
        invites.insert_or_assign(invitationKey(inv), inv);

    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("new-members-table"));
    box->setStyleSheet(QStringLiteral(
        "QFrame#new-members-table{background:white;border:1px solid #E2E5EA;border-radius:12px;}"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(0);
    auto* head = new QWidget;
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(12, 6, 12, 6);
    headRow->addWidget(coloured(QStringLiteral("Nume"), Palette::muted, QFont::Bold), 5);
    headRow->addWidget(coloured(QStringLiteral("Stadiul"), Palette::muted, QFont::Bold), 6);
    layout->addWidget(head);
    QPointer<NewMembersPage> self(this);
    for (const NewMember& m : *d.newMembers) {
        auto* rule = new QFrame;
        rule->setFrameShape(QFrame::HLine);
        rule->setStyleSheet(QStringLiteral("color:#E2E5EA;"));
        layout->addWidget(rule);
        std::function<void()> onTap;
        // A decision goes before an invitation, so a row with both opens its vote. The invitation
        // is found only if its key equals the row's name exactly. With neither, onTap stays empty
        // and the row is plain text.
        if (m.decisionId) {
            const QString to = RoutePath("/groups").id(m_id).add("votes").id(*m.decisionId);
            onTap = [self, to] {
                if (Router* r = self ? Router::forNavigation(self) : nullptr) r->push(to);
            };
        } else if (auto it = invites.find(m.name); it != invites.end()) {
            // The invitation is copied into the handler because the map ends with this function,
            // while the row lives on.
            onTap = [self, inv = it->second] {
                if (self) self->showInvite(inv);
            };
        }
        layout->addWidget(new NewMemberLine(m, std::move(onTap)));
    }
    return box;
}

} // namespace quorvane
