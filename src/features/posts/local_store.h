#pragma once

#include "core/failure.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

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
void writeFileAtomic(const QString& path, const QByteArray& bytes);

} // namespace quorvane
