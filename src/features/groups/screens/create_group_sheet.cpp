/*
 * Shows the form for a new group, sends it through GroupsService and opens the group that was
 * made. showCreateGroupSheet collects the kinds and the administrator flag, then waits for the
 * sheet. The controls write the user's choices into members, and save() reads those together with
 * the text fields. On success save() closes the sheet with the new group's id, which is the result
 * the waiting function uses to navigate; on failure the sheet stays open with the error shown.
 */
#include "create_group_sheet.h"

#include "core/failure.h"
#include "core/route_path.h"
#include "core/session.h"
#include "features/groups/groups_service.h"
#include "features/groups/tier_label.h"
#include "features/params/params_service.h"
#include "ui/kit/big_button.h"
#include "ui/kit/field_label.h"
#include "ui/kit/growing_field.h"
#include "ui/kit/info_button.h"
#include "ui/kit/info_para.h"
#include "ui/kit/sheet.h"
#include "ui/kit/sheet_header.h"
#include "ui/kit/theme.h"
#include "ui/router/router.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvane {

// The widgets are created without a parent; adding them to the layout of this sheet makes them its
// children, so they are destroyed with it. The kinds and the admin flag are taken as they stand
// when the sheet opens and aren't followed afterwards.
CreateGroupSheet::CreateGroupSheet(GroupsService& groups, QStringList kinds, bool admin,
                                   QWidget* parent)
    : QWidget(parent), m_groups(groups), m_kinds(std::move(kinds)) {
    setObjectName(QStringLiteral("create-group-sheet"));
    // The sheet scrolls its content itself.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(6);

    auto* info = new InfoButton(
        QStringLiteral("Grup nou"),
        {InfoPara::view(QStringLiteral("Startup"),
                        QStringLiteral("Nivelul 0, grupul de pornire (îl poate face doar un "
                                       "administrator): liderul grupului îi poate primi pe oameni "
                                       "direct, prin invitație, sau îi primește grupul, prin "
                                       "vot.")),
         InfoPara::view(QStringLiteral("Un singur grup pe tip"),
                        QStringLiteral("La nivelurile startup, primar…cuaternar poți fi într-un "
                                       "singur grup pentru fiecare tip.")),
         InfoPara::view(QStringLiteral("Votul grupului"),
                        QStringLiteral("Omul invitat intră când votează jumătate plus unu din "
                                       "membri.")),
         InfoPara::view(QStringLiteral("Doar liderul grupului"),
                        QStringLiteral("Omul invitat de liderul grupului intră direct, fără vot. "
                                       "La grupurile primare membrii noi se primesc doar prin "
                                       "vot."))});
    layout->addWidget(new SheetHeader(QStringLiteral("Grup nou"), info));

    layout->addWidget(new FieldLabel(QStringLiteral("Numele")));
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("group-name"));
    layout->addWidget(m_name);
    layout->addWidget(new FieldLabel(QStringLiteral("Despre ce e (opțional)")));
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("group-description"));
    growWithText(m_description, 2, 6);
    layout->addWidget(m_description);

    layout->addWidget(new FieldLabel(QStringLiteral("Nivelul")));
    m_tierBox = new QComboBox;
    m_tierBox->setObjectName(QStringLiteral("group-tier"));
    for (GroupTier t : {GroupTier::private_, GroupTier::startup, GroupTier::primary,
                        GroupTier::secondary, GroupTier::tertiary, GroupTier::quaternary}) {
        if (t == GroupTier::startup && !admin) continue;
        // The tier is stored as item data because the row number doesn't match it once startup is
        // skipped: row 1 is startup for an administrator but primary for anyone else.
        m_tierBox->addItem(tierLabel(t), QVariant::fromValue(int(t)));
    }
    connect(m_tierBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) setTier(GroupTier(m_tierBox->itemData(index).toInt()));
    });
    layout->addWidget(m_tierBox);

    layout->addWidget(new FieldLabel(QStringLiteral("Tipul")));
    m_kindBox = new QComboBox;
    m_kindBox->setObjectName(QStringLiteral("group-kind"));
    m_kindBox->addItems(m_kinds);
    // Preselects the last kind, the same one kindToSend() falls back to, so the box shows what
    // will be sent. With three kinds, row 2 is shown. The two must change together, since
    // setCurrentIndex doesn't emit activated and m_kind stays unset.
    if (!m_kinds.isEmpty()) m_kindBox->setCurrentIndex(int(m_kinds.size()) - 1);
    connect(m_kindBox, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < m_kinds.size()) m_kind = m_kinds[index];
    });
    layout->addWidget(m_kindBox);

    layout->addWidget(new FieldLabel(QStringLiteral("Cine primește membrii noi")));
    m_byVote = new QRadioButton(QStringLiteral("Votul grupului"));
    m_byVote->setObjectName(QStringLiteral("admission-vote"));
    m_byLeader = new QRadioButton(QStringLiteral("Doar liderul grupului"));
    m_byLeader->setObjectName(QStringLiteral("admission-leader"));
    auto* choices = new QButtonGroup(this);
    choices->addButton(m_byVote);
    choices->addButton(m_byLeader);
    connect(m_byVote, &QRadioButton::clicked, this, [this] {
        m_admission = Admission::vote;
        syncAdmission();
    });
    connect(m_byLeader, &QRadioButton::clicked, this, [this] {
        m_admission = Admission::leader;
        syncAdmission();
    });
    layout->addWidget(m_byVote);
    layout->addWidget(m_byLeader);

    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("group-create-error"));
    m_error->setWordWrap(true);
    QPalette red = m_error->palette();
    red.setColor(QPalette::WindowText, Palette::of(Palette::red));
    m_error->setPalette(red);
    m_error->hide();
    layout->addWidget(m_error);
    // The Task from save() is dropped here, so no caller would see an exception from it; save()
    // has to catch a failed request itself.
    m_save = new BigButton({.label = QStringLiteral("Fă grupul"),
                            .onPressed = [this] { save(); },
                            .height = 48,
                            .key = QStringLiteral("group-save")});
    layout->addWidget(m_save);
    layout->addStretch(1);

    syncAdmission();
    // Focus is set from the event loop, after the constructor has returned, because the sheet
    // isn't on screen yet at this point.
    QTimer::singleShot(0, m_name, [name = QPointer<QLineEdit>(m_name)] {
        if (name) name->setFocus();
    });
}

// A primary group admits by vote whatever m_admission holds. Both the radio buttons and the
// request go through this, so they can't disagree.
Admission CreateGroupSheet::admission() const {
    return m_tier == GroupTier::primary ? Admission::vote : m_admission;
}

// The user's pick comes first, then the last kind offered, and "altele" when the list is empty, as
// it is when no ParamsService was given.
QString CreateGroupSheet::kindToSend() const {
    if (m_kind) return *m_kind;
    if (!m_kinds.isEmpty()) return m_kinds.last();
    return QStringLiteral("altele");
}

// Each pick of a level resets the admission choice: someone who chose the vote at secondary and
// then picks tertiary is back to the leader.
void CreateGroupSheet::setTier(GroupTier tier) {
    m_tier = tier;
    m_admission = tier == GroupTier::primary ? Admission::vote : Admission::leader;
    syncAdmission();
}

// setChecked emits toggled but not clicked, so this doesn't run the click handlers again. In an
// exclusive group the checked button ignores setChecked(false); it is cleared when the other
// button is checked, so both calls are needed to cover either direction.
void CreateGroupSheet::syncAdmission() {
    const bool primary = m_tier == GroupTier::primary;
    const Admission shown = admission();
    m_byVote->setChecked(shown == Admission::vote);
    m_byLeader->setChecked(shown == Admission::leader);
    m_byLeader->setEnabled(!primary);
}

QCoro::Task<> CreateGroupSheet::save() {
    // A second press while a request is under way would otherwise create a second group.
    if (m_busy) co_return;
    const QString name = m_name->text().trimmed();
    // Comes before the busy state is set, so this exit has nothing to undo. A name of spaces only
    // is trimmed to nothing and stops here as well.
    if (name.isEmpty()) {
        m_error->setText(QStringLiteral("Scrie numele grupului"));
        m_error->show();
        co_return;
    }
    const QString description = m_description->toPlainText().trimmed();
    m_busy = true;
    m_save->setBusy(true);
    m_error->hide();
    // The sheet can be destroyed while the request runs. After the wait, this pointer is checked
    // before any member is touched, on the success path and in the handler alike.
    QPointer<CreateGroupSheet> self(this);
    try {
        // An empty description is sent as no value rather than as an empty string.
        std::optional<QString> about;
        if (!description.isEmpty()) about = description;
        const GroupView created =
            co_await m_groups.create(name, m_tier, kindToSend(), about, admission());
        if (!self) co_return;
        self->m_busy = false;
        self->m_save->setBusy(false);
        closeSheet(self.data(), created.group.id);
    } catch (const std::exception& e) {
        if (!self) co_return;
        self->m_busy = false;
        self->m_save->setBusy(false);
        self->m_error->setText(failureText(e));
        self->m_error->show();
    }
}

QCoro::Task<> showCreateGroupSheet(QWidget* context, GroupsService& groups,
                                   const ParamsService* params, const Session* session) {
    // Looked up before the wait, since context may be gone by the time the sheet closes. The
    // pointer turns null if the router itself is destroyed meanwhile.
    QPointer<Router> router(Router::forNavigation(context));
    const QStringList kinds =
        params ? params->listOf(QStringLiteral("groups.types")) : QStringList();
    const bool admin = session && session->user() && session->user()->isAdmin();
    QPointer<GroupsService> service(&groups);
    // Built apart from the wait: g++ 12 mishandles temporaries inside co_await.
    std::function<QWidget*()> builder = [service, kinds, admin]() -> QWidget* {
        return service ? new CreateGroupSheet(*service, kinds, admin) : nullptr;
    };
    Sheet::Options options;
    options.isScrollControlled = true;
    const std::optional<QString> id =
        co_await showSheet<QString>(context, std::move(builder), options);
    // There is no id when the sheet was closed without creating a group, and then the user stays
    // on the current screen.
    if (id && router) router->push(RoutePath("/groups").id(*id));
}

} // namespace quorvane
