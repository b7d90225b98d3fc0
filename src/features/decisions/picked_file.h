#pragma once

#include "features/docs/doc_votes_sync.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

namespace quorvane {

// One file picked from the disk, held whole until the proposal is sent; the
// proposal file it became once uploaded, so it is uploaded only once.
struct PickedFile {
    QString name; // the last part of its path
    QByteArray bytes;
    std::optional<DocProposalFile> uploaded;

    // The size as shown: KiB rounded up.
    qint64 sizeKb() const { return (bytes.size() + 1023) / 1024; }
};

// A picked file that could not be read; the whole pick fails with it.
class PickError final : public std::runtime_error {
public:
    explicit PickError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

struct PickedFiles {
    std::vector<PickedFile> files;
    QStringList tooBig; // names left out for their size, never read
};

// A file is held whole in memory until sent; above this it is refused.
inline constexpr qint64 kPickedFileMaxBytes = 50LL * 1024 * 1024;

// Reads the chosen paths in order. Files above `maxBytes` are left out unread;
// an unreadable file fails the whole pick.
PickedFiles readPickedFiles(const QStringList& paths, qint64 maxBytes = kPickedFileMaxBytes);

// "Fișierul „a.pdf” depășește 50 MiB și nu a fost adăugat." (one name) or the
// list of names.
QString tooBigText(const QStringList& names, qint64 maxBytes = kPickedFileMaxBytes);

} // namespace quorvane
