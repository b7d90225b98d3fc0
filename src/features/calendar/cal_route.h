#pragma once

#include "cal_item.h"

#include <QString>

namespace quorvane {

// The router path of the screen an item leads to; ids travel as encoded
// path segments.
QString calRoute(const CalItem& item);

} // namespace quorvane
