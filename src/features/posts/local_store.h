#pragma once

#include "core/failure.h"
#include "core/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvane {

// A failure of the on-device store: the file system refused, or a name was unsafe.
class LocalStoreError final : public Failure {
public:
    using Failure::Failure;
};

// A blob file's size and modification time, read without its bytes.
struct BlobStamp {
    qint64 size = 0;
    qint64 modifiedMs = 0;
    bool operator==(const BlobStamp&) const = default;
};

// The per-user store on the device: text documents by name and binary blobs
// by the 64 lowercase hexadecimal digits of their SHA-256. It caches nothing;
// every operation completes on the calling (UI) thread.
class LocalStore {
public:
    virtual ~LocalStore() = default;

    virtual QString root() const = 0;

    // None when the document does not exist; read failures are thrown.
    virtual QCoro::Task<std::optional<QString>> readText(QString name) = 0;
    // Replaces the document whole; a reader sees the old text or the new one.
    virtual QCoro::Task<> writeText(QString name, QString text) = 0;

    // A name that is not a blob name reads as missing and is never a path.
    virtual QCoro::Task<std::optional<QByteArray>> readBlob(QString hex) = 0;
    virtual QCoro::Task<> writeBlob(QString hex, QByteArray bytes) = 0;
    virtual QCoro::Task<> deleteBlob(QString hex) = 0;
    virtual QCoro::Task<bool> hasBlob(QString hex) = 0;
    virtual QCoro::Task<std::optional<QString>> blobPath(QString hex) = 0;
    // None when the blob is missing.
    virtual QCoro::Task<std::optional<BlobStamp>> blobStamp(QString hex) = 0;

    // One path component that cannot leave the folder it is joined to.
    static bool safeName(const QString& name);
    // Exactly 64 lowercase hexadecimal digits.
    static bool blobName(const QString& hex);
};

// The folder that holds every user's "content"; the platform's application
// data folder unless set (tests point it at a temporary folder).
QString supportFolder();
void setSupportFolder(const QString& path);

// The store of one folder key (a user's uid, or "anon"), its "blobs" folder
// created. An unsafe key is refused with LocalStoreError.
QCoro::Task<std::shared_ptr<LocalStore>> openStore(QString key);
// The same, for callers that must write before they return.
std::shared_ptr<LocalStore> openStoreNow(const QString& key);

// writeWholeFile for the store's callers: a failure throws LocalStoreError.
// With `previous`, the replaced file stays under that name as well.
void writeFileAtomic(const QString& path, const QByteArray& bytes, const QString& previous = {});

// The bytes of a file as they are (no check of their text), or none when it
// does not exist; a file that exists and cannot be read throws LocalStoreError.
std::optional<QByteArray> readFileBytes(const QString& path);

// What reads of a stored document that may be damaged (a bad byte, a cut
// end, a bad entry): the entries or members that parse, in order, past any
// that do not; `damaged` when anything was passed over. Whether an entry
// means something is its reader's to judge (and to count as damage).
struct StoredEntries {
    std::vector<Json> entries;
    bool damaged = false;
};
// {"<key>": [entry, …]}: the entries of that list.
StoredEntries readStoredList(const QByteArray& bytes, const std::string& key);
struct StoredMembers {
    std::vector<std::pair<std::string, Json>> members;
    bool damaged = false;
};
// {name: value, …}: its members.
StoredMembers readStoredObject(const QByteArray& bytes);

// Moves a damaged file out of the way, beside it as
// "<name>.damaged-<yyyyMMdd-HHmmss>", so it is kept and never written over.
// Answers the new path, or none when it could not be moved.
std::optional<QString> setAside(const QString& path);

// What the user is told, once, when a stored file could not be read whole.
QString damagedFilesText();

} // namespace quorvane
