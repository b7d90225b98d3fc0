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

// The signed-in user's working copy of each group's documents on this device,
// under "<application data>/documente/<uid>/<group id>/" (folders of mode
// 0700: not in Documents, which is often synced to a cloud, and not shared
// between the users of the device), with the manifest ".copie.json"
// (path → "sha256:" hash) as the only record of what it holds. A sync also
// hands back to the storage the files it lost that the device still holds.
// Copies made before they were kept per user, in
// "<Documents>/<app>/documente/<group id>/" with the same manifest, are read
// (never changed) by a user's first sync of the group.
class DocsCopy final : public QObject {
    Q_OBJECT
public:
    using Folder = std::function<QString()>;

    explicit DocsCopy(DocsApi& api, Folder dataFolder = {}, Folder oldDocumentsFolder = {},
                      QObject* parent = nullptr);

    // The user whose copies the syncs keep; none after sign-out. A change
    // ends the syncs already running: nothing more of theirs is written.
    void setUser(std::optional<QString> uid);
    const std::optional<QString>& user() const { return m_uid; }

    // Mirrors the group's listing within its quota; none when a sync of the
    // group is already running, no user is set, or the sync could not be done.
    QCoro::Task<std::optional<DocsCopyResult>> sync(QString groupId);
    bool busy(const QString& groupId) const { return m_busy.contains(busyKey(groupId)); }

    // The user's folder of the group; none without a user or when the uid or
    // the id is not a safe folder name.
    std::optional<QString> groupFolder(const QString& groupId) const;
    // Removes the user's folders of groups other than these (the user left them).
    void keepGroups(const QSet<QString>& groupIds);

    // The application's data folder on this platform.
    static QString defaultDataFolder();
    // The application's documents folder, where copies were kept before.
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
    std::optional<QString> userFolder() const;
    QString busyKey(const QString& groupId) const {
        return m_uid.value_or(QString()) + '/' + groupId;
    }

    DocsApi& m_api;
    Folder m_dataFolder;
    Folder m_oldDocumentsFolder;
    std::optional<QString> m_uid;
    quint64 m_run = 0;    // taken by each sync; a change of user starts a new one
    QSet<QString> m_busy; // "<uid>/<group id>"
};

} // namespace quorvane
