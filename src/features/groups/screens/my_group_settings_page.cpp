/*
 * Builds the page of one member's own settings in a group and saves them. The constructor copies
 * the membership from the service and seeds three working flags from it. Each switch writes its
 * flag and calls sync(), which hands the bar a save action while changed() finds a difference from
 * that copy. save() sends the differing flags one after another, then pops the page with a toast,
 * or keeps it open with the failure text. The address and polling section inside the page works
 * apart from these flags and the bar.
 */
#include "my_group_settings_page.h"

#include "core/api.h"
#include "core/failure.h"
#include "core/route_path.h"
#include "features/groups/groups_service.h"
#include "features/help/screens/doc_info_button.h"
#include "my_sectie_settings.h"
#include "settings_section.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// The label comes back without a parent; the layout it is added to gives it one. The colour is set
// on a copy of the label's palette, so the other roles stay as they were.
QLabel* muted(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(kitFont(-1));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(Palette::muted));
    label->setPalette(pal);
    return label;
}

} // namespace

// m_id is declared before m_view, so it is already filled when byId() reads it. The lookup uses
// the member because groupId has been moved from by then.
MyGroupSettingsPage::MyGroupSettingsPage(GroupsService& groups, Api& api, QString groupId,
                                         QWidget* parent)
    : QWidget(parent), m_groups(groups), m_id(std::move(groupId)), m_view(groups.byId(m_id)) {
    setObjectName(QStringLiteral("my-group-settings"));
    // Without a membership the flags keep their defaults from the class, and changed() answers
    // false before it looks at them. An unset notification choice counts as on; changed() and
    // save() use the same fallback, so an untouched unset choice is not taken for a change.
    if (m_view) {
        m_acceptsCalls = m_view->acceptsCalls;
        m_notifyChat = m_view->notifyChat.value_or(true);
        m_notifyPosts = m_view->notifyPosts.value_or(true);
    }
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(
        new TopBar({.title = QStringLiteral("Setările mele în grup"),
                    .showBack = true,
                    .showHome = true,
                    .groupId = m_id,
                    .trailing = new DocInfoButton(QStringLiteral("Setările mele în grup"),
                                                  QStringLiteral("membrii"),
                                                  {QStringLiteral("Setările mele în grup")})}));
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(16, 12, 16, 12);
    list->setSpacing(12);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    // A group that byId() does not find gives only this notice. The bar below is still made, since
    // sync() uses it in both cases.
    if (!m_view) {
        auto* none = muted(QStringLiteral("Grupul nu e în lista ta."));
        none->setObjectName(QStringLiteral("my-settings-none"));
        none->setAlignment(Qt::AlignCenter);
        list->addWidget(none);
    } else {
        const Group& g = m_view->group;
        // This section loads and resets by itself. What happens in it does not reach changed() or
        // save().
        list->addWidget(new SettingsSection(QStringLiteral("⌖"), Palette::indigo,
                                            QStringLiteral("Locația și secția de votare"),
                                            new MySectieSettings(api, m_groups)));

        auto switchBox = [this](const QString& key, const QString& text, bool on,
                                std::function<void(bool)> set) {
            auto* box = new QCheckBox(text);
            box->setObjectName(key);
            box->setChecked(on);
            // Connected after setChecked() on purpose: ticking a new box emits toggled, and the
            // handler would reach sync() while m_bar is still null. The setter runs before sync()
            // so that the comparison sees the new value.
            connect(box, &QCheckBox::toggled, this, [this, set = std::move(set)](bool v) {
                set(v);
                sync();
            });
            return box;
        };
        auto* calls = new QWidget;
        auto* callsLayout = new QVBoxLayout(calls);
        callsLayout->setContentsMargins(0, 0, 0, 0);
        callsLayout->addWidget(switchBox(QStringLiteral("group-accept-calls"),
                                         QStringLiteral("Accept apeluri de la membrii grupului"),
                                         m_acceptsCalls, [this](bool v) { m_acceptsCalls = v; }));
        list->addWidget(new SettingsSection(QStringLiteral("☎"), Palette::green,
                                            QStringLiteral("Apelurile"), calls));

        auto* notes = new QWidget;
        auto* notesLayout = new QVBoxLayout(notes);
        notesLayout->setContentsMargins(0, 0, 0, 0);
        const QString off =
            QStringLiteral("Acum grupul nu le trimite (a hotărât liderul grupului)");
        notesLayout->addWidget(switchBox(QStringLiteral("notify-chat-mine"),
                                         QStringLiteral("Primesc notificări pentru chat"),
                                         m_notifyChat, [this](bool v) { m_notifyChat = v; }));
        // The note tells that the group itself has this kind turned off. The switch stays usable,
        // so the member's own choice can still be changed and saved meanwhile. The same goes for
        // posts below.
        if (g.notifyChat == false) notesLayout->addWidget(muted(off));
        notesLayout->addWidget(switchBox(QStringLiteral("notify-mine"),
                                         QStringLiteral("Primesc notificări pentru postări"),
                                         m_notifyPosts, [this](bool v) { m_notifyPosts = v; }));
        if (g.notifyPosts == false) notesLayout->addWidget(muted(off));
        list->addWidget(new SettingsSection(QStringLiteral("🔔"), Palette::accent,
                                            QStringLiteral("Notificările pe care le primesc"),
                                            notes));

        auto* admission = new QWidget;
        auto* admissionLayout = new QVBoxLayout(admission);
        admissionLayout->setContentsMargins(0, 0, 0, 0);
        // An unset lock counts as not locked.
        const bool locked = g.admissionLocked.value_or(false);
        // Any admission other than leader reads as chosen by vote. With leader admission and the
        // lock set, the text becomes "îi acceptă liderul · hotărât prin votul grupului".
        QString rule = g.admission == Admission::leader ? QStringLiteral("îi acceptă liderul")
                                                        : QStringLiteral("se aleg prin vot");
        if (locked) rule += QStringLiteral(" · hotărât prin votul grupului");
        auto* ruleLabel = new QLabel(rule);
        ruleLabel->setObjectName(QStringLiteral("my-admission"));
        ruleLabel->setFont(kitFont(0, QFont::DemiBold));
        admissionLayout->addWidget(ruleLabel);
        // The rule is only shown here. The link to the leader's settings needs all three: a group
        // that is not of the primary tier, a rule that is not locked, and the leader's role.
        if (g.tier != GroupTier::primary && !locked && m_view->myRole == MemberRole::leader) {
            auto* toLeader = new QPushButton(QStringLiteral("Schimbă, în „Setări lider de grup”"));
            toLeader->setObjectName(QStringLiteral("my-admission-leader"));
            toLeader->setFlat(true);
            connect(toLeader, &QPushButton::clicked, this, [this] {
                // Without a router to navigate with, the click does nothing.
                if (Router* r = Router::forNavigation(this))
                    r->push(RoutePath("/groups").id(m_id).add("setari-lider"));
            });
            admissionLayout->addWidget(toLeader, 0, Qt::AlignLeft);
        }
        list->addWidget(new SettingsSection(QStringLiteral("+"), Palette::accent,
                                            QStringLiteral("Membrii noi"), admission));
    }
    list->addStretch(1);
    // The bar is added to the outer layout, beside the scroll area and not inside it, so it stays
    // in view while the settings scroll. It has to exist before the sync() at the end.
    m_bar = new SaveCancelBar(QStringLiteral("my-settings"));
    layout->addWidget(m_bar);
    page->addWidget(new PhoneBody({.child = column, .maxWidth = 520}), 1);
    sync();
}

// Compares values, not touches: turning a switch off and on again leaves nothing to save. With an
// unset chat choice and m_notifyChat true, both sides are true and there is no change.
bool MyGroupSettingsPage::changed() const {
    if (!m_view) return false;
    return m_acceptsCalls != m_view->acceptsCalls ||
           m_notifyChat != m_view->notifyChat.value_or(true) ||
           m_notifyPosts != m_view->notifyPosts.value_or(true);
}

// Pushes the whole state to the bar at once: the action, the busy flag and the error. Call it
// after each change to any of them, as the bar is not told otherwise. An empty function stands for
// nothing to save.
void MyGroupSettingsPage::sync() {
    std::function<void()> save;
    // this-> is needed, because the plain name means the local variable here.
    if (changed()) save = [this] { this->save(); };
    m_bar->setState(std::move(save), m_busy, m_error);
}

// Sends only what differs. If calls go from on to off and posts from off to on, two requests leave
// and chat is skipped. A failing request stops the later ones, but the earlier ones are not
// undone; m_view stays as it was, so a retry sends them again.
QCoro::Task<> MyGroupSettingsPage::save() {
    if (!m_view || m_busy) co_return;
    QPointer<MyGroupSettingsPage> self(this);
    m_busy = true;
    m_error.reset();
    sync();
    const GroupView was = *m_view;
    // Copies fixed before the first wait, so a switch moved during the save does not alter what
    // this run sends.
    const bool calls = m_acceptsCalls, chat = m_notifyChat, posts = m_notifyPosts;
    try {
        if (calls != was.acceptsCalls) co_await m_groups.setAcceptsCalls(m_id, calls);
        // The page can be destroyed during a wait, and the next step reads m_groups and m_id
        // through it. That is why the check follows each request.
        if (!self) co_return;
        if (chat != was.notifyChat.value_or(true)) co_await m_groups.setNotifyChat(m_id, chat);
        if (!self) co_return;
        if (posts != was.notifyPosts.value_or(true)) co_await m_groups.setNotifyPosts(m_id, posts);
        if (!self) co_return;
        self->m_busy = false;
        // The toast goes on the page below: this one closes now.
        if (Router* r = Router::forNavigation(self); r && r->pop()) {
            showToast(r, QStringLiteral("Setările tale au fost salvate"));
            co_return;
        }
        showToast(self, QStringLiteral("Setările tale au fost salvate"));
    } catch (const std::exception& e) {
        // A request may also fail after the page is gone; then there is nobody to show the reason
        // to.
        if (!self) co_return;
        self->m_error = failureText(e);
    }
    // Reached after a failure, and after a success when there was no page to pop to. Both need the
    // busy state taken off the bar.
    if (!self) co_return;
    self->m_busy = false;
    self->sync();
}

} // namespace quorvane
