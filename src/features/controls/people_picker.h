#pragma once

#include "features/groups/groups_records.h"

#include <QSet>
#include <QWidget>
#include <functional>
#include <vector>

namespace quorvane {

// A choice of up to `most` people among a group's members, as chips. Every
// tap reports the new set, even a refused one (the set unchanged).
class PeoplePicker final : public QWidget {
    Q_OBJECT
public:
    using Changed = std::function<void(QSet<QString>)>;

    PeoplePicker(const QString& title, const std::vector<Member>& candidates,
                 QSet<QString> selected, qint64 most, Changed onChanged, const QString& keyPrefix,
                 QWidget* parent = nullptr);

    // The set after tapping `uid`.
    static QSet<QString> tapped(QSet<QString> selected, const QString& uid, bool select,
                                qint64 most);
};

} // namespace quorvane
