#pragma once

#include "features/calendar/cal_item.h"

#include <QCoroTask>

class QWidget;

namespace quorvane {

// Opens the sheet of one item over the window of `context`: its kind, title,
// group, time and duration, the user's answer, and "Deschide", which closes
// the sheet and pushes the screen the item leads to. Completes when the sheet
// closes.
QCoro::Task<> showCalItem(QWidget* context, CalItem item);

// The sheet's content, on its own (the sheet builds it).
QWidget* buildCalItemSheet(const CalItem& item);

} // namespace quorvane
