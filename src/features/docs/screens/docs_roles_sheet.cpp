/*
 * Shows a group's members with their creator and validator marks and the group's document quota,
 * and saves the edits. load() joins the member list of one service with the document roles of the
 * other, then showLoaded() puts the form in place of the waiting view. The chips write into
 * m_roles through set(), and save() sends that list and the quota text. load() and save() hold a
 * QPointer to the sheet and check it after each wait, because the sheet may be gone by then.
 */
#include "docs_roles_sheet.h"

#include "core/failure.h"
#include "features/docs/doc_quota.h"
#include "features/docs/docs_service.h"
#include "features/groups/groups_service.h"
#include "ui/kit/big_button.h"
#include "ui/kit/info_button.h"
#include "ui/kit/info_para.h"
#include "ui/kit/load_state.h"
#include "ui/kit/send_action.h"
#include "ui/kit/sheet.h"
#include "ui/kit/sheet_header.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// The checked state is set before the caller connects toggled(), so building a chip does not count
// as an edit.
QPushButton* chip(const QString& label, bool chosen, const QString& key) {
    auto* b = new QPushButton(label);
    b->setObjectName(key);
    b->setAccessibleName(key);
    b->setCheckable(true);
    b->setChecked(chosen);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #D0D5DD; border-radius: 14px;"
                                    " padding: 4px 12px; background: white; }"
                                    "QPushButton:checked { background: #E0E7FF;"
                                    " border-color: #6366F1; }"));
    return b;
}

} // namespace

DocsRolesSheet::DocsRolesSheet(DocsService& docs, GroupsService& groups, QString groupId,
                               QWidget* parent)
    : QWidget(parent), m_docs(docs), m_groups(groups), m_groupId(std::move(groupId)) {
    setObjectName(QStringLiteral("docs-roles"));
    m_saving = new SendAction(this);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 12, 16, 20);
    m_layout->setSpacing(10);
    auto* info = new InfoButton(
        QStringLiteral("Rolurile în documente"),
        {InfoPara::view(QStringLiteral("Creatorul"),
                        QStringLiteral("Își face documentele în folderul lui, cu versiunile lui, "
                                       "și le publică.")),
         InfoPara::view(QStringLiteral("Validatorul"),
                        QStringLiteral("Citește documentele publicate către validatori și își "
                                       "scrie observațiile.")),
         InfoPara::view(QStringLiteral("Șeful grupului"),
                        QStringLiteral("E și creator, și validator."))});
    m_layout->addWidget(new SheetHeader(QStringLiteral("Rolurile în documentele grupului"), info));
    m_waiting = loadStateView(std::nullopt, QStringLiteral("docs-roles-error"),
                              QStringLiteral("docs-roles-loading"));
    m_waiting->setFixedHeight(160);
    m_layout->addWidget(m_waiting);
    // Comes last: a QCoro task starts running at once, and load() relies on m_layout, m_waiting
    // and m_saving being set.
    load();
}

QCoro::Task<> DocsRolesSheet::load() {
    QPointer<DocsRolesSheet> self(this);
    const QString groupId = m_groupId;
    DocsService& docs = m_docs;
    try {
        const GroupDetail detail = co_await m_groups.detail(groupId);
        if (!self) co_return;
        const DocGroup group = co_await docs.api().group(groupId);
        if (!self) co_return;
        // The group's member list decides who appears; this table only adds the marks. A member it
        // does not know gets those of a default DocMember and still has a row.
        QHash<QString, DocMember> byUid;
        for (const DocMember& m : group.members)
            byUid.insert(m.uid, m);
        m_roles.clear();
        for (const Member& m : detail.members) {
            // Pending members get no row and, since save() sends m_roles, are not sent either.
            if (m.role == MemberRole::pending) continue;
            const DocMember known = byUid.value(m.user.uid);
            m_roles.push_back(DocRole{m.user.uid, m.user.name, known.creator, known.validator});
        }
        m_codes.clear();
        for (const DocMember& m : group.members)
            m_codes.insert(m.uid, m.code);
        m_leader =
            detail.group.leader ? std::optional<QString>(detail.group.leader->uid) : std::nullopt;
        showLoaded();
        // Only after showLoaded(), which creates the quota field.
        m_quota->setText(QString::number(group.quotaMb));
    } catch (const std::exception& e) {
        if (!self) co_return;
        auto* failed = loadStateView(failureText(e), QStringLiteral("docs-roles-error"),
                                     QStringLiteral("docs-roles-loading"));
        failed->setFixedHeight(160);
        // replaceWidget() hands back the old layout item, which is the caller's to delete. The old
        // widget is not deleted with it, so it goes separately.
        delete m_layout->replaceWidget(m_waiting, failed);
        m_waiting->deleteLater();
        m_waiting = failed;
    }
}

// A leader named X with code K7 gives "X · K7 · șef"; someone without a code just lacks that part.
QString DocsRolesSheet::lineOf(const DocRole& role) const {
    QString line = role.name;
    if (const auto code = m_codes.constFind(role.uid); code != m_codes.cend())
        line += QStringLiteral(" · ") + *code;
    if (m_leader && role.uid == *m_leader) line += QStringLiteral(" · șef");
    return line;
}

void DocsRolesSheet::showLoaded() {
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    // The chips below keep i as their index into m_roles, so the list must not be reordered or
    // shortened while this form is shown.
    for (size_t i = 0; i < m_roles.size(); ++i) {
        const DocRole& role = m_roles[i];
        auto* row = new QHBoxLayout;
        auto* name = new QLabel(lineOf(role));
        name->setObjectName(QStringLiteral("role-line-%1").arg(i));
        name->setWordWrap(true);
        row->addWidget(name, 1);
        // The leader holds both roles by position, so there is nothing to switch. The entry stays
        // in m_roles and is sent with the others.
        if (!(m_leader && role.uid == *m_leader)) {
            auto* creator = chip(QStringLiteral("creator"), role.creator,
                                 QStringLiteral("role-creator-%1").arg(i));
            auto* validator = chip(QStringLiteral("validator"), role.validator,
                                   QStringLiteral("role-validator-%1").arg(i));
            connect(creator, &QPushButton::toggled, this,
                    [this, i](bool on) { set(i, on, std::nullopt); });
            connect(validator, &QPushButton::toggled, this,
                    [this, i](bool on) { set(i, std::nullopt, on); });
            row->addWidget(creator);
            row->addWidget(validator);
        }
        col->addLayout(row);
    }

    auto* label = new QLabel(QStringLiteral("Spațiul documentelor grupului (MB)"));
    col->addWidget(label);
    m_quota = new QLineEdit;
    m_quota->setObjectName(QStringLiteral("docs-quota"));
    m_quota->setAccessibleName(label->text());
    // Only a hint to on-screen keyboards; other text can still be typed, and save() does the real
    // check.
    m_quota->setInputMethodHints(Qt::ImhDigitsOnly);
    col->addWidget(m_quota);
    m_quotaError = new QLabel;
    m_quotaError->setObjectName(QStringLiteral("docs-quota-error"));
    m_quotaError->setStyleSheet(QStringLiteral("color: #EF4444;"));
    m_quotaError->setWordWrap(true);
    m_quotaError->hide();
    col->addWidget(m_quotaError);
    // textEdited comes from the user's typing and not from setText(), so filling the field in
    // load() does not trigger it.
    connect(m_quota, &QLineEdit::textEdited, m_quotaError, &QLabel::hide);

    auto* saveButton = new BigButton({.label = QStringLiteral("Salvează"),
                                      .height = 48,
                                      .key = QStringLiteral("docs-roles-save")});
    m_saving->bind(saveButton, [this] { return save(); });
    col->addWidget(saveButton);

    delete m_layout->replaceWidget(m_waiting, body);
    m_waiting->deleteLater();
    m_waiting = nullptr;
}

// Each chip passes its own mark and nullopt for the other, which then keeps its value: from
// creator on and validator off, set(i, nullopt, true) leaves both on. The new DocRole is complete
// before it is assigned, so reading through old is fine although it refers to the same element.
void DocsRolesSheet::set(size_t index, std::optional<bool> creator, std::optional<bool> validator) {
    if (index >= m_roles.size()) return;
    const DocRole& old = m_roles[index];
    m_roles[index] = DocRole{old.uid, old.name, creator.value_or(old.creator),
                             validator.value_or(old.validator)};
}

QCoro::Task<> DocsRolesSheet::save() {
    // A quota that is no whole number within bounds sends nothing: the roles
    // and the quota are saved together or not at all.
    const std::optional<qint64> quota = readQuotaMb(m_quota->text());
    if (!quota) {
        m_quotaError->setText(quotaErrorText());
        m_quotaError->show();
        co_return;
    }
    QPointer<DocsRolesSheet> self(this);
    DocsApi& api = m_docs.api();
    const QString groupId = m_groupId;
    // A copy, so chips toggled while the request runs do not change the list being sent.
    const std::vector<DocRole> roles = m_roles;
    try {
        const DocGroup saved = co_await api.setRoles(groupId, roles);
        if (!self) co_return;
        // Compared with the quota in the reply, not with the one load() showed, so a second
        // request is made only when the group's value differs from the typed one.
        if (*quota != saved.quotaMb) {
            co_await api.setQuota(groupId, *quota);
            if (!self) co_return;
        }
        // The value matches the bool that showSheet<bool> waits for below. On an exception the
        // sheet stays open with the edits in it.
        closeSheet(this, true);
    } catch (const std::exception& e) {
        if (self) showToast(this, failureText(e));
    }
}

// Ends when the sheet closes; whether it was saved is not passed on. Both services are captured as
// pointers, so they must outlive the sheet.
QCoro::Task<> showDocsRoles(QWidget* context, DocsService& docs, GroupsService& groups,
                            QString groupId) {
    DocsService* d = &docs;
    GroupsService* g = &groups;
    // Locals, not temporaries of the awaited call: they outlive the sheet.
    std::function<QWidget*()> build = [d, g, groupId] {
        return new DocsRolesSheet(*d, *g, groupId);
    };
    Sheet::Options options;
    options.isScrollControlled = true;
    co_await showSheet<bool>(context, std::move(build), options);
}

} // namespace quorvane
