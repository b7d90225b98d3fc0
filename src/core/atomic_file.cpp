#include "atomic_file.h"

#include <QSaveFile>

namespace quorvane {

std::optional<QString> writeWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // Never written in place: a failure must keep the old file whole.
    file.setDirectWriteFallback(false);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return std::nullopt;
    const QString why = file.errorString();
    file.cancelWriting();
    return QStringLiteral("Nu pot scrie fișierul %1: %2").arg(path, why);
}

} // namespace quorvane
