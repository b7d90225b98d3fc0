#pragma once

#include <QString>
#include <QtGlobal>

namespace quorvane {

// "1 membru", "0 membri", "5 membri": one member is said in the singular.
QString memberCount(qint64 n);

} // namespace quorvane
