#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace quorvane {

// The period and search a process page applies to its rows: a calendar year
// or (none) the last 365 days, and the text typed in the search field.
struct ProcessFilter {
    std::optional<int> year{};
    QString query{};
    // The instant the period is measured from; invalid means the current time.
    QDateTime now{};

    // Matches the trimmed, lower-cased query against the text followed by the
    // date's Romanian month name and year, so "mai 2025" finds May 2025.
    bool hit(const QString& text, const std::optional<QDateTime>& date) const;
    // An absent date lies in every period.
    bool inPeriod(const std::optional<QDateTime>& date) const;
};

// "ianuarie" … "decembrie" for 1 … 12; empty outside.
QString romanianMonth(int month);

} // namespace quorvane
