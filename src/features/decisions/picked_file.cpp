/*
 * Reads picked files whole into memory, sorting out those above the limit by name, and words the
 * message about them. Size is checked twice, before opening and after reading, while a failure to
 * open or read throws and discards what was gathered.
 */
#include "picked_file.h"

#include <QFile>
#include <QFileInfo>

namespace quorvane {

PickedFiles readPickedFiles(const QStringList& paths, qint64 maxBytes) {
    PickedFiles out;
    for (const auto& path : paths) {
        const QFileInfo info(path);
        const QString name = info.fileName();
        if (info.size() > maxBytes) {
            out.tooBig << name;
            continue;
        }
        QFile file(path);
        // A missing path reports size 0, so it passes the size check and fails here.
        if (!file.open(QIODevice::ReadOnly))
            throw PickError(QStringLiteral("Fișierul „%1” nu se poate citi.").arg(name));
        // The file may have grown since it was measured: never read past the limit.
        QByteArray bytes = file.read(maxBytes + 1);
        if (file.error() != QFileDevice::NoError)
            throw PickError(QStringLiteral("Fișierul „%1” nu se poate citi.").arg(name));
        // With a limit of 10 up to 11 bytes are read; getting 11 proves the file too big.
        if (bytes.size() > maxBytes) {
            out.tooBig << name;
            continue;
        }
        out.files.push_back(PickedFile{name, std::move(bytes), std::nullopt});
    }
    return out;
}

QString tooBigText(const QStringList& names, qint64 maxBytes) {
    const QString limit = QString::number(maxBytes / (1024 * 1024)) + QStringLiteral(" MiB");
    if (names.size() == 1)
        return QStringLiteral("Fișierul „%1” depășește %2 și nu a fost adăugat.")
            .arg(names.first(), limit);
    // The separator closes one quote and opens the next, so each name stands in its own pair.
    return QStringLiteral("Fișierele „%1” depășesc %2 și nu au fost adăugate.")
        .arg(names.join(QStringLiteral("”, „")), limit);
}

} // namespace quorvane
