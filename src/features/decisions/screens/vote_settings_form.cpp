/*
 * Builds the form that edits a proposal's vote settings through combo boxes. Each box starts from
 * the current settings, or from a default when nothing is picked, and a user's choice is written
 * straight into the caller's settings before the change callback runs. Showing a default does not
 * store it, so an untouched day count or vote type stays unset. The day limits and the choice of
 * lists are fixed at construction, so other params or another kind of decision need a new form.
 */
#include "vote_settings_form.h"

#include "ui/kit/field_label.h"
#include "ui/kit/info_button.h"
#include "ui/kit/info_para.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Fills the box with one entry per day from low to high, both included, so an entry's index is its
// day count minus low. With a range of 3 to 10 and 5 to show, the index is 5 - 3 = 2. This relies
// on range.show giving a number inside the range and on the entries having no gaps.
QComboBox* daysBox(const char* key, const DayRange& range, const std::optional<qint64>& picked,
                   std::function<void(qint64)> onPick) {
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(key));
    for (qint64 n = range.low; n <= range.high; ++n)
        box->addItem(daysText(n), n);
    box->setCurrentIndex(int(range.show(picked) - range.low));
    // The activated signal comes only from the user, not from setCurrentIndex, so building the box
    // never calls onPick. It also fires when the entry already shown is chosen again, which is how
    // a default becomes a stored pick.
    QObject::connect(box, &QComboBox::activated, box, [box, onPick = std::move(onPick)](int i) {
        if (i >= 0) onPick(box->itemData(i).toLongLong());
    });
    return box;
}

// Stacks a caption over the control. The box comes back without a parent, and the layout it is
// added to takes it over along with its children. Without an info button the caption goes in
// directly, with no extra row.
QWidget* labelled(const QString& label, QWidget* control, InfoButton* info = nullptr) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (info) {
        auto* head = new QHBoxLayout;
        head->addWidget(new FieldLabel(label));
        head->addWidget(info);
        head->addStretch();
        layout->addLayout(head);
    } else {
        layout->addWidget(new FieldLabel(label));
    }
    layout->addWidget(control);
    return box;
}

// All four types are explained whatever the decision is about, although the box offers only two at
// a time. The remark that two thirds cannot be chosen yet goes with the disabled entry in the
// constructor, so the two have to change together.
QList<InfoView> typeInfo() {
    return {
        InfoPara::view(
            QStringLiteral("Majoritate simplă"),
            QStringLiteral("Trece cu jumătate + 1 din voturi. Cine nu votează s-a "
                           "abținut. La voturi egale contează votul liderului de grup.")),
        InfoPara::view(QStringLiteral("Două treimi"),
                       QStringLiteral("Trece când „pentru” are cel puțin două treimi din voturi. "
                                      "Încă nu se poate alege.")),
        InfoPara::view(
            QStringLiteral("În două tururi (numai la persoane)"),
            QStringLiteral("În primul tur se votează toți candidații; în turul final "
                           "rămân primii doi, iar câștigă cel cu cele mai multe voturi.")),
        InfoPara::view(QStringLiteral("În N tururi (numai la persoane)"),
                       QStringLiteral("După fiecare tur cade ultimul candidat și se votează din "
                                      "nou, până rămâne unul.")),
    };
}

// The two modes can disagree. By these texts, three groups of three voting 2-1, 2-1 and 0-3 pass
// by group, with 2 of 3 groups, but fail by persons, with 4 votes of 9 where 5 are needed.
QList<InfoView> countInfo() {
    return {
        InfoPara::view(QStringLiteral("Vot pe grup"),
                       QStringLiteral("Fiecare grup votează în el; votul majorității grupului "
                                      "devine votul grupului. La supergrup trece ce au votat "
                                      "jumătate + 1 din grupuri; apoi urcă nivel cu nivel.")),
        InfoPara::view(QStringLiteral("Vot al persoanelor din grup"),
                       QStringLiteral("Se adună voturile tuturor persoanelor din grupuri și urcă "
                                      "așa, nivel cu nivel: trece cu jumătate + 1 din voturile "
                                      "tuturor.")),
    };
}

} // namespace

// A picked type is returned as it is, without a check against persons, so the caller has to keep
// the two in step.
VoteType VoteSettingsForm::shownType(const VoteSettings& settings, bool persons) {
    if (settings.voteType) return *settings.voteType;
    return persons ? VoteType::dropLast : VoteType::simple;
}

VoteSettingsForm::VoteSettingsForm(VoteSettings& settings, const ParamsService& params,
                                   bool persons, bool countModeOffered,
                                   std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(QStringLiteral("Votul"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    layout->addWidget(heading);

    // The handlers write through this pointer long after the constructor returns, so the settings
    // must outlive the form and stay at the same address.
    VoteSettings* s = &settings;
    // The callback may be empty. Each handler stores its value first and calls this afterwards, so
    // the callback already sees the new setting.
    auto changed = [onChanged] {
        if (onChanged) onChanged();
    };
    const VoteBounds bounds = VoteBounds::fromParams(params);
    layout->addWidget(labelled(
        QStringLiteral("Termenul susținerii (25%)"),
        daysBox("prop-support-days", bounds.support, s->supportDays, [s, changed](qint64 n) {
            s->supportDays = n;
            changed();
        })));
    layout->addWidget(labelled(
        QStringLiteral("Prezentarea (live + chat)"),
        daysBox("prop-present-days", bounds.present, s->presentDays, [s, changed](qint64 n) {
            s->presentDays = n;
            changed();
        })));
    layout->addWidget(
        labelled(QStringLiteral("Votul"),
                 daysBox("prop-vote-days", bounds.vote, s->voteDays, [s, changed](qint64 n) {
                     s->voteDays = n;
                     changed();
                 })));

    // Each entry carries its enum value as item data, and both the selection and the handler go by
    // that value rather than by position. Only the disabling of two thirds depends on order, as it
    // addresses the second row.
    auto* type = new QComboBox;
    type->setObjectName(QStringLiteral("prop-vote-type"));
    if (persons) {
        type->addItem(QStringLiteral("În două tururi"), int(VoteType::topTwo));
        type->addItem(QStringLiteral("În N tururi"), int(VoteType::dropLast));
    } else {
        type->addItem(QStringLiteral("Majoritate simplă"), int(VoteType::simple));
        type->addItem(QStringLiteral("Două treimi (în curând)"), int(VoteType::twoThirds));
        // Listed, greyed, and not selectable.
        if (auto* model = qobject_cast<QStandardItemModel*>(type->model()))
            model->item(1)->setEnabled(false);
    }
    // This selects the default without writing it to voteType, so code that needs the effective
    // type has to go through shownType as well.
    type->setCurrentIndex(type->findData(int(shownType(settings, persons))));
    connect(type, &QComboBox::activated, type, [s, type, changed](int i) {
        if (i < 0) return;
        s->voteType = VoteType(type->itemData(i).toInt());
        changed();
    });
    layout->addWidget(labelled(QStringLiteral("Tipul votului"), type,
                               new InfoButton(QStringLiteral("Tipul votului"), typeInfo())));

    // When the mode is not offered, countMode keeps whatever value the caller gave it.
    if (countModeOffered) {
        auto* count = new QComboBox;
        count->setObjectName(QStringLiteral("prop-count-mode"));
        count->addItem(QStringLiteral("Vot pe grup"), int(CountMode::group));
        count->addItem(QStringLiteral("Vot al persoanelor din grup"), int(CountMode::persons));
        count->setCurrentIndex(count->findData(int(settings.countMode)));
        connect(count, &QComboBox::activated, count, [s, count, changed](int i) {
            if (i >= 0) s->countMode = CountMode(count->itemData(i).toInt());
            changed();
        });
        layout->addWidget(labelled(QStringLiteral("Cum se numără"), count,
                                   new InfoButton(QStringLiteral("Cum se numără"), countInfo())));
    }
}

} // namespace quorvane
