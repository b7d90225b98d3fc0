/*
 * Edits one account's roles and actions as a tree of check boxes. The two code lists m_roles and
 * m_actions are the drafts: load() fills them, the box handlers change them, and sync() redraws
 * the tree from them, so the widgets never hold state of their own that is saved. Each branch
 * remembers which of the two lists it edits. save() sends both lists whole and leaves the page
 * when that succeeds.
 */
#include "user_rights_page.h"

#include "core/failure.h"
#include "core/session.h"
#include "ui/kit/big_button.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {
// Holding this role switches off the action boxes, while the role boxes stay usable so that it can
// be taken away again.
const QString kSuperadmin = QStringLiteral("superadmin");

// Keeps a list free of repeats while preserving the order in which codes were added, so a
// QStringList can serve as a set.
void addCode(QStringList& set, const QString& code) {
    if (!set.contains(code)) set << code;
}
} // namespace

// The "utilizator" role gets no row. If the account holds it, the code still sits in m_roles after
// loading and goes back unchanged on saving.
RightsBranch rolesBranch(const RolesView& view) {
    RightsBranch b{QStringLiteral("roles"), QStringLiteral("Roluri"), {}};
    for (const RoleDef& r : view.roles)
        if (r.code != QLatin1String("utilizator")) b.items.append({r.code, r.name});
    return b;
}

// Groups actions by category, in the order categories first appear; the entries need not be
// adjacent. Categories A, B, A give branch A with two items and then B with one. The category
// serves as both key and title.
QList<RightsBranch> actionBranches(const RolesView& view) {
    QList<RightsBranch> out;
    for (const RoleActionDef& a : view.catalog) {
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const RightsBranch& b) { return b.key == a.category; });
        if (it == out.end()) {
            out.append({a.category, a.category, {}});
            // Appending may move the list's storage, so the iterator is taken afresh.
            it = out.end() - 1;
        }
        it->items.append({a.code, a.label});
    }
    return out;
}

// With three items, holding none, one or three gives unchecked, partial or checked. The test for
// zero comes first, so a branch without items is unchecked and not full.
Qt::CheckState branchState(const RightsBranch& branch, const QStringList& set) {
    int held = 0;
    for (const auto& item : branch.items)
        if (set.contains(item.first)) ++held;
    if (held == 0) return Qt::Unchecked;
    return held == branch.items.size() ? Qt::Checked : Qt::PartiallyChecked;
}

// A full branch is cleared; an empty or partial one is filled. The choice is made once before the
// loop, because the set changes while it runs. Codes outside the branch are not touched.
void toggleBranch(const RightsBranch& branch, QStringList& set) {
    const bool allOn = branchState(branch, set) == Qt::Checked;
    for (const auto& item : branch.items) {
        if (allOn)
            set.removeAll(item.first);
        else
            addCode(set, item.first);
    }
}

UserRightsPage::UserRightsPage(Session& session, UserRightsEdit edit, QWidget* parent)
    : QWidget(parent), m_session(session), m_api(session.api()), m_edit(std::move(edit)) {
    setObjectName(QStringLiteral("user-rights"));
    // build() comes first because sync() uses its widgets without null checks, and sync() then
    // shows the loading state before the request starts.
    build();
    sync();
    load();
}

void UserRightsPage::build() {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Palette::of(Palette::page));
    setPalette(pal);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new TopBar({.title = m_edit.user.displayName, .showHome = true}, this));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    m_status = new QLabel(QStringLiteral("Se încarcă…"), body);
    m_status->setObjectName(QStringLiteral("rights-status"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    column->addWidget(m_status);

    m_tree = new QWidget(body);
    auto* tree = new QVBoxLayout(m_tree);
    tree->setContentsMargins(0, 0, 0, 0);
    auto* who =
        new QLabel(m_edit.user.email + QStringLiteral(" · @") + m_edit.user.username, m_tree);
    who->setObjectName(QStringLiteral("rights-who"));
    who->setStyleSheet(QStringLiteral("color: #667085;"));
    tree->addWidget(who);
    const RightsBranch roles = rolesBranch(m_edit.view);
    tree->addWidget(branchView(roles, &m_roles, m_tree));
    // branchView() appends its record to m_branches, so last() is the branch just made and must be
    // marked before the next call.
    m_branches.last().actions = false;
    m_superadmin = new QLabel(QStringLiteral("Super administrator: are toate drepturile."), m_tree);
    m_superadmin->setObjectName(QStringLiteral("rights-superadmin"));
    m_superadmin->setStyleSheet(QStringLiteral("color: #667085;"));
    tree->addWidget(m_superadmin);
    for (const RightsBranch& b : actionBranches(m_edit.view)) {
        tree->addWidget(branchView(b, &m_actions, m_tree));
        m_branches.last().actions = true;
    }
    column->addWidget(m_tree);
    column->addStretch(1);
    scroll->setWidget(body);
    page->addWidget(new PhoneBody({.child = scroll, .maxWidth = 520}), 1);

    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 12);
    m_cancel = new BigButton({.label = QStringLiteral("Renunță"),
                              .onPressed =
                                  [this] {
                                      if (Router* r = Router::forNavigation(this)) r->pop();
                                  },
                              .outlined = true,
                              .key = QStringLiteral("rights-cancel")},
                             bar);
    m_save = new BigButton(
        {.label = QStringLiteral("Salvează"), .key = QStringLiteral("rights-save")}, bar);
    row->addWidget(m_cancel);
    row->addWidget(m_save);
    page->addWidget(new PhoneBody({.child = bar, .maxWidth = 520, .wrapHeight = true}));
}

// The handlers keep `set` for as long as the page's boxes live, so it must point to a member list
// of the page and not to a local one.
QWidget* UserRightsPage::branchView(const RightsBranch& branch, QStringList* set, QWidget* parent) {
    auto* view = new QWidget(parent);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(2);
    auto* head = new QHBoxLayout;
    auto* box = new QCheckBox(view);
    box->setObjectName(QStringLiteral("rights-%1-box").arg(branch.key));
    // Needed to show a partly held branch.
    box->setTristate(true);
    auto* fold = new QToolButton(view);
    fold->setObjectName(QStringLiteral("rights-") + branch.key);
    fold->setText(branch.title);
    fold->setFont(kitFont(0, QFont::Bold));
    fold->setCheckable(true);
    fold->setAutoRaise(true);
    head->addWidget(box);
    head->addWidget(fold, 1);
    layout->addLayout(head);

    auto* rows = new QWidget(view);
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(28, 0, 0, 0);
    BranchView bv{branch, set, false, box, {}};
    for (const auto& [code, label] : branch.items) {
        auto* row = new QCheckBox(label, rows);
        row->setObjectName(QStringLiteral("rights-%1-%2").arg(branch.key, code));
        // The code is copied into the handler, since the branch passed in may be a temporary of
        // the caller's loop. `set` stays a pointer, so the handler edits the page's own draft.
        connect(row, &QCheckBox::toggled, this, [this, set, code = code](bool on) {
            if (on)
                addCode(*set, code);
            else
                set->removeAll(code);
            sync();
        });
        rowsLayout->addWidget(row);
        bv.rows.insert(code, row);
    }
    // Starts folded, in step with the fold button, which starts unchecked.
    rows->setVisible(false);
    connect(fold, &QToolButton::toggled, rows, &QWidget::setVisible);
    layout->addWidget(rows);
    // The box acts on the whole branch, whatever state it would move to itself.
    connect(box, &QCheckBox::clicked, this, [this, branch, set] {
        // Works from the code list, not from the state the click gave the box; sync() then
        // overwrites that state. With one of three items held, a click adds the other two and the
        // box ends up checked.
        toggleBranch(branch, *set);
        sync();
    });
    m_branches.append(bv);
    return view;
}

void UserRightsPage::sync() {
    const bool loaded = m_rights.value.has_value();
    m_status->setVisible(!loaded);
    if (m_rights.error) {
        m_status->setText(*m_rights.error);
        m_status->setStyleSheet(QStringLiteral("color: #EF4444;"));
    }
    m_tree->setVisible(loaded);
    // Read from the draft, so ticking or clearing the role takes effect on the action boxes at
    // once, before anything is saved. Disabled action boxes keep their ticks, and m_actions is
    // still sent as it is.
    const bool super = m_roles.contains(kSuperadmin);
    m_superadmin->setVisible(super);
    for (BranchView& bv : m_branches) {
        const bool enabled = !bv.actions || !super;
        {
            const QSignalBlocker block(bv.box);
            bv.box->setCheckState(branchState(bv.branch, *bv.set));
        }
        bv.box->setEnabled(enabled);
        for (auto it = bv.rows.begin(); it != bv.rows.end(); ++it) {
            // Without the blocker, a changed check would emit toggled and call sync() again in the
            // middle of this loop.
            const QSignalBlocker block(it.value());
            it.value()->setChecked(bv.set->contains(it.key()));
            it.value()->setEnabled(enabled);
        }
    }
    m_save->setBusy(m_saving);
    // Save is available as soon as the rights are loaded, whether or not something was changed.
    m_save->setOnPressed(loaded && !m_saving ? std::function<void()>([this] { save(); })
                                             : std::function<void()>());
    m_cancel->setEnabled(!m_saving);
}

QCoro::Task<> UserRightsPage::load() {
    co_await m_rights.load([this] { return m_api.rights(m_edit.user.uid); },
                           [this](UserRights& rights) {
                               // The drafts come from the rights just fetched, not from the role
                               // list of the account found by the search. Codes are added one by
                               // one to drop repeats.
                               m_roles.clear();
                               for (const QString& r : rights.roles)
                                   addCode(m_roles, r);
                               m_actions.clear();
                               for (const QString& a : rights.actions)
                                   addCode(m_actions, a);
                               return true;
                           });
}

QCoro::Task<> UserRightsPage::save() {
    if (!m_rights.value || m_saving) co_return;
    // The page and the router may both be destroyed during the request; the guarded pointers turn
    // null in that case.
    QPointer<UserRightsPage> self(this);
    QPointer<Router> router(Router::forNavigation(this));
    m_saving = true;
    sync();
    try {
        // Roles come before actions. Both are string lists, so exchanging them would compile and
        // save each under the other's name.
        co_await m_api.saveRights(m_edit.user.uid, m_roles, m_actions);
        if (!self) co_return;
        m_saving = false;
        sync();
        showToast(this,
                  QStringLiteral("Drepturile lui %1 sunt salvate").arg(m_edit.user.displayName));
        if (router) router->pop();
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        // After a failure the page stays open with its drafts, and the code below makes Save and
        // Cancel usable again.
        showToast(this, failureText(e));
    }
    m_saving = false;
    sync();
}

} // namespace quorvane
