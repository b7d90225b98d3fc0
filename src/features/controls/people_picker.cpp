/*
 * Shows candidates as checkable chips under a heading with the allowed range, and turns each tap
 * into a new set handed to the callback. The widget stores no selection of its own; tapped() works
 * out each result from the set given at construction.
 */
#include "people_picker.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

QSet<QString> PeoplePicker::tapped(QSet<QString> selected, const QString& uid, bool select,
                                   qint64 most) {
    if (select) {
        // With most = 3 and three people chosen, a fourth leaves the set as it is. Removing has no
        // such limit.
        if (selected.size() < most) selected.insert(uid);
    } else {
        selected.remove(uid);
    }
    return selected;
}

PeoplePicker::PeoplePicker(const QString& title, const std::vector<Member>& candidates,
                           QSet<QString> selected, qint64 most, Changed onChanged,
                           const QString& keyPrefix, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(QStringLiteral("%1 (1 – %2) *").arg(title, QString::number(most)));
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(heading);
    // Chips wrap onto as many rows of four as needed.
    auto* chips = new QGridLayout;
    chips->setSpacing(6);
    int i = 0;
    for (const auto& m : candidates) {
        auto* chip = new QPushButton(m.user.name);
        chip->setObjectName(keyPrefix + QLatin1Char('-') + m.user.uid);
        chip->setCheckable(true);
        chip->setChecked(selected.contains(m.user.uid));
        const QString uid = m.user.uid;
        // The set is captured by value, so a tap starts from what the picker was built with, not
        // from an earlier tap's result.
        connect(chip, &QPushButton::clicked, this, [=](bool on) {
            if (onChanged) onChanged(tapped(selected, uid, on, most));
        });
        // Four columns per row: index 5 lands in row 1, column 1.
        chips->addWidget(chip, i / 4, i % 4);
        ++i;
    }
    layout->addLayout(chips);
}

} // namespace quorvane
