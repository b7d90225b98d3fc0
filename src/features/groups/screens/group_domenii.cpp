/*
 * Shows a group's activity domains, one chip to a line, and lets an editor change them. The
 * constructor lays everything out once from the codes it is given and m_codes stays as it was, so
 * a change becomes visible when the holder builds a new view. add() and remove() each work out the
 * complete new list from codes() and hand it to setGroupDomenii(), which saves it, has the groups
 * service reload the group and reports the result in a toast. The view can disappear during these
 * waits, so what is needed afterwards is held in copies and QPointers.
 */
#include "group_domenii.h"

#include "core/failure.h"
#include "features/domenii/domenii_api.h"
#include "features/domenii/screens/domenii_screen.h"
#include "features/groups/groups_service.h"
#include "sheet_cover.h"
#include "ui/kit/icons.h"
#include "ui/kit/send_action.h"
#include "ui/kit/sheet.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

QLabel* greyLine(const QString& text) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(Palette::muted));
    label->setPalette(pal);
    return label;
}

} // namespace

GroupDomenii::GroupDomenii(Api& api, GroupsService& groups, Timers& timers, QString groupId,
                           std::vector<DomCod> codes, bool mayEdit, QWidget* parent)
    : QWidget(parent), m_api(api), m_groups(groups), m_timers(timers),
      m_groupId(std::move(groupId)), m_codes(std::move(codes)), m_saving(new SendAction(this)) {
    setObjectName(QStringLiteral("group-domenii"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // With nothing to show and nothing to edit, the grey line is the whole view. An editor without
    // codes goes on instead and gets the heading, the "Niciunul încă." line and the add button.
    if (m_codes.empty() && !mayEdit) {
        auto* none =
            greyLine(QStringLiteral("Domenii de activitate: nealese (le alege liderul grupului)"));
        none->setObjectName(QStringLiteral("group-dom-none"));
        layout->addWidget(none);
        return;
    }
    auto* headingRow = new QHBoxLayout;
    auto* mark = new QLabel;
    mark->setPixmap(Icons::pixmap(Icons::briefcase(Palette::of(Palette::text)), 18, mark));
    headingRow->addWidget(mark);
    auto* heading = new QLabel(QStringLiteral("Domeniile de activitate ale grupului"));
    heading->setObjectName(QStringLiteral("group-dom-heading"));
    heading->setFont(kitFont(0, QFont::Bold));
    headingRow->addWidget(heading, 1);
    layout->addLayout(headingRow);
    if (m_codes.empty()) {
        auto* empty = new QLabel(QStringLiteral("Niciunul încă."));
        empty->setObjectName(QStringLiteral("group-dom-empty"));
        layout->addWidget(empty);
    }
    for (const DomCod& c : m_codes) {
        auto* chip = new QWidget;
        // The code makes the name distinct for each chip, and the style sheet below selects by
        // that name, which keeps the background and round corners off the buttons inside. Code
        // 6201 gives "group-dom-6201".
        chip->setObjectName(QStringLiteral("group-dom-") + c.cod);
        chip->setToolTip(c.nume);
        chip->setStyleSheet(
            QStringLiteral("QWidget#%1 { background: #EEF0FF; border-radius: 14px; }")
                .arg(chip->objectName()));
        chip->setAttribute(Qt::WA_StyledBackground);
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(10, 2, 4, 2);
        row->setSpacing(2);
        auto* open = new QPushButton(c.cod + QStringLiteral(" · ") + c.eticheta);
        open->setObjectName(QStringLiteral("group-dom-open"));
        open->setFlat(true);
        open->setToolTip(c.nume);
        open->setCursor(Qt::PointingHandCursor);
        // The click handlers run long after this loop pass, so they keep their own copy of the
        // code.
        const QString cod = c.cod;
        connect(open, &QPushButton::clicked, this, [this, cod] {
            pushPageOverSheet(this, new DomeniiScreen(m_api, cod, false, m_timers));
        });
        row->addWidget(open);
        if (mayEdit) {
            auto* del = new QToolButton;
            del->setObjectName(QStringLiteral("group-dom-remove"));
            del->setText(QStringLiteral("✕"));
            del->setToolTip(QStringLiteral("Scoate domeniul"));
            del->setAutoRaise(true);
            // The remove buttons and the add button share one SendAction because each works from
            // the same m_codes. With codes A and B, removing A sends [B]; a removal of B started
            // from the same view would send [A] and bring A back.
            m_saving->bind(del, [this, cod] { return remove(cod); });
            row->addWidget(del);
        }
        // The stretch after the chip keeps it at its natural width instead of filling the line.
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(chip);
        line->addStretch(1);
        layout->addLayout(line);
    }
    if (mayEdit) {
        auto* addButton = new QPushButton(Icons::plus(Palette::of(Palette::indigo)),
                                          QStringLiteral("Adaugă un domeniu"));
        addButton->setObjectName(QStringLiteral("group-dom-add"));
        addButton->setFlat(true);
        addButton->setCursor(Qt::PointingHandCursor);
        m_saving->bind(addButton, [this] { return add(); });
        layout->addWidget(addButton, 0, Qt::AlignLeft);
    }
}

QStringList GroupDomenii::codes() const {
    QStringList out;
    for (const DomCod& c : m_codes)
        out << c.cod;
    return out;
}

QCoro::Task<> GroupDomenii::add() {
    // The holder rebuilds this view when the group changes: toasts and the
    // still-shown check go to it.
    QPointer<QWidget> context(parentWidget() ? parentWidget() : this);
    // Taken before the picker opens: this view may be gone when it returns, so the code after the
    // wait uses these locals and no members.
    QStringList list = codes();
    const QString groupId = m_groupId;
    Api& api = m_api;
    GroupsService& groups = m_groups;
    // The sheet around this view, if there is one, is hidden while the picker is open and comes
    // back whether or not a domain was chosen.
    QPointer<Sheet> sheet(Sheet::of(this));
    if (sheet) sheet->hide();
    const std::optional<DomCaen> chosen = co_await pickDomeniu(this, m_api, m_timers);
    if (sheet) sheet->show();
    if (!chosen || !context) co_return;
    // A code the group already has ends here with a toast and no request.
    if (list.contains(chosen->cod)) {
        showToast(context, QStringLiteral("Grupul are deja domeniul ") + chosen->cod);
        co_return;
    }
    list << chosen->cod;
    const QString success =
        QString::fromUtf8("Domeniul ") + chosen->cod + QString::fromUtf8(" e acum al grupului");
    co_await setGroupDomenii(context, api, groups, groupId, list, success);
}

QCoro::Task<> GroupDomenii::remove(QString cod) {
    QStringList list = codes();
    list.removeAll(cod);
    const QString success =
        QString::fromUtf8("Domeniul ") + cod + QString::fromUtf8(" a fost scos");
    // The reload after the save can replace this view, so the toast belongs to its parent, which
    // stays. Removing the last code sends an empty list.
    QWidget* context = parentWidget() ? parentWidget() : this;
    co_await setGroupDomenii(context, m_api, m_groups, m_groupId, list, success);
}

QCoro::Task<> setGroupDomenii(QWidget* context, Api& api, GroupsService& groups, QString groupId,
                              QStringList codes, QString successText) {
    // The caller's widget and the service may both be destroyed while a request runs, so they are
    // watched from here on and checked after each wait.
    QPointer<QWidget> view(context);
    QPointer<GroupsService> service(&groups);
    try {
        DomeniiApi client(api);
        co_await client.setDomenii(groupId, codes);
        if (!view || !service) co_return;
        co_await service->groupChanged(groupId);
        // Checked again because the reload was a second wait. A failure of the save or of the
        // reload ends in the catch below.
        if (view) showToast(view, successText);
    } catch (const std::exception& e) {
        if (view) showToast(view, failureText(e));
    }
}

} // namespace quorvane
