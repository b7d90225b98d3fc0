/*
 * Turns typed text into whole megabytes, and words the refusal from the same upper bound.
 */
#include "doc_quota.h"

namespace quorvane {

std::optional<qint64> readQuotaMb(const QString& text) {
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 13) return std::nullopt; // 2^43 has 13 digits
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    // Thirteen digits reach at most 9999999999999, so value cannot overflow before this check.
    if (value > kMaxQuotaMb) return std::nullopt;
    return value;
}

QString quotaErrorText() {
    return QStringLiteral("Scrie spațiul în MB: un număr întreg de la 0 la %1.").arg(kMaxQuotaMb);
}

} // namespace quorvane
