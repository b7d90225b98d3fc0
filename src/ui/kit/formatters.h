#pragma once

#include <QString>
#include <QtGlobal>

namespace quorvane {

// 999 → "999", 15360 → "15.4K", 2500000 → "2.5M" (the unit is chosen by the
// value, so 999999 → "1000.0K").
QString fmtCount(qint64 n);
// 61 → "01m 01s", 3661 → "1h 01m".
QString fmtDuration(qint64 seconds);

} // namespace quorvane
