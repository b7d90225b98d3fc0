/*
 * Only exactly 1 takes the singular; 0 and negative numbers take "membri".
 */
#include "counted.h"

namespace quorvane {

QString memberCount(qint64 n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" membru") : QStringLiteral(" membri"));
}

} // namespace quorvane
