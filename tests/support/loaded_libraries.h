#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace quorvane::test {

// The shared objects mapped into this process whose file name contains any of
// the given parts (Linux: /proc/self/maps).
inline QStringList loadedLibraries(const QStringList& parts) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    QStringList found;
    if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("/proc/self/maps unreadable")};
    const QString text = QString::fromUtf8(maps.readAll());
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString file = line.section(QLatin1Char('/'), -1);
        for (const QString& part : parts)
            if (file.contains(part) && !found.contains(file)) found << file;
    }
    return found;
}

} // namespace quorvane::test
