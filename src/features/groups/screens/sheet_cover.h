#pragma once

#include <QCoroTask>
#include <any>

class QWidget;

namespace quorvane {

// Pages opened from inside a sheet: the sheet lies over the whole window, so
// it steps aside while the page is open and comes back when it closes.
QCoro::Task<std::any> pushPageOverSheet(QWidget* from, QWidget* page);
QCoro::Task<bool> openMyLocationOverSheet(QWidget* from);

} // namespace quorvane
