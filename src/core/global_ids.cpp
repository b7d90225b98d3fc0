/*
 * Builds time-ordered identifiers: newId passes the current time to ulid, which writes it before
 * fresh random bits, so ids with one prefix sort by millisecond as plain text.
 */
#include "global_ids.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace quorvane {

namespace {
constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
}

QString GlobalIds::ulid(qint64 ms) {
    char out[26];
    quint64 t = quint64(ms);
    for (int i = 9; i >= 0; --i) {
        out[i] = kAlphabet[t % 32];
        t /= 32;
    }
    // 80 random bits: the high 16 in hi, the low 64 in lo.
    quint64 hi = 0, lo = 0;
    for (int n = 0; n < 10; ++n) {
        const quint32 byte = QRandomGenerator::system()->bounded(256);
        // The top byte of lo moves into hi before lo shifts, or it would be lost.
        hi = ((hi << 8) | (lo >> 56)) & 0xFFFF;
        lo = (lo << 8) | byte;
    }
    for (int i = 25; i >= 10; --i) {
        out[i] = kAlphabet[lo & 31];
        lo = (lo >> 5) | (hi << 59);
        hi >>= 5;
    }
    return QString::fromLatin1(out, 26);
}

QString GlobalIds::newId(const QString& prefix) {
    return prefix + "_" + ulid(QDateTime::currentMSecsSinceEpoch());
}

} // namespace quorvane
