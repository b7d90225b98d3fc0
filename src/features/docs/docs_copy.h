#pragma once

#include "doc_votes_sync.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace quorvane {

class DocsApi;

// What a group's working copy holds after a sync.
struct DocsCopyResult {
    qint64 bytes = 0; // total size, as the listing gives it
    qint64 kept = 0;  // files held
    qint64 total = 0; // files listed
    bool operator==(const DocsCopyResult&) const = default;
};

// The working copy of each group's documents on this device, under
// "<documents folder>/documente/<group id>/", with the manifest ".copie.json"
// (path → "sha256:" hash) as the only record of what it holds. A sync also
// hands back to the storage the files it lost that the device still holds.
class DocsCopy final : public QObject {
    Q_OBJECT
public:
    using Folder = std::function<QString()>;

    explicit DocsCopy(DocsApi& api, Folder documentsFolder = {}, QObject* parent = nullptr);

    // Mirrors the group's listing within its quota; none when a sync of the
    // group is already running or the sync could not be done.
    QCoro::Task<std::optional<DocsCopyResult>> sync(QString groupId);
    bool busy(const QString& groupId) const { return m_busy.contains(groupId); }

    // The group's folder; none when the id is not a safe folder name.
    std::optional<QString> groupFolder(const QString& groupId) const;

    // The application's documents folder on this platform.
    static QString defaultDocumentsFolder();
    // A file or folder name that stays itself on every platform: not empty,
    // not "." or "..", no separator, no ":", no control character, no
    // trailing dot or blank, no reserved device name.
    static bool safeName(const QString& name);
    // A listing path made of safe names joined by "/".
    static bool safePath(const QString& path);

    static inline const QString kManifest = QStringLiteral(".copie.json");

private:
    QCoro::Task<> giveBack(QString groupId, DocSyncFile entry, QString file);

    DocsApi& m_api;
    Folder m_documentsFolder;
    QSet<QString> m_busy;
};

} // namespace quorvane
