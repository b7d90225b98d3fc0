#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

class QWidget;

namespace quorvane {

// Opens the explanation sheet over `context`: a scrolling column with a header
// of the title and then the views (the sheet takes ownership). Completes when
// the sheet closes.
QCoro::Task<> showInfo(QWidget* context, QString title, QList<QWidget*> info);

} // namespace quorvane
