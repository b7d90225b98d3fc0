#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace quorvane {

// The largest quota the group's space takes, in MB: its bytes still fit a
// signed 64-bit count (2^43 - 1 MB is just under 2^63 bytes).
constexpr qint64 kMaxQuotaMb = (qint64(1) << 43) - 1;

// The quota field's text as megabytes: digits only, blanks around them
// allowed, from 0 to kMaxQuotaMb; none for anything else.
std::optional<qint64> readQuotaMb(const QString& text);
// Shown under the field when readQuotaMb gives none.
QString quotaErrorText();

} // namespace quorvane
