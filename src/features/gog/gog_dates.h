#pragma once

#include <QString>
#include <optional>

namespace quorvane {

// The local calendar day of an ISO 8601 instant as "DD.MM.YYYY"; a text that
// is no date comes back unchanged. An instant without an offset is local time.
QString gogDay(const QString& text);

// Whether the instant has come (the instant itself counts); an absent text or
// one that is no date counts as reached.
bool gogReached(const std::optional<QString>& text);

} // namespace quorvane
