#include "local_store.h"

#include "core/atomic_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

namespace quorvane {

namespace {

QString& supportOverride() {
    static QString path;
    return path;
}

QString mustText(const QString& path, const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw LocalStoreError(QStringLiteral("Fișierul %1 nu este text UTF-8 valid.").arg(path));
    return text;
}

// Whole content of an existing file, or none when it does not exist.
std::optional<QByteArray> readFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return std::nullopt;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw LocalStoreError(QStringLiteral("Nu pot citi fișierul %1.").arg(path));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw LocalStoreError(
            QStringLiteral("Nu pot citi fișierul %1: %2").arg(path, file.errorString()));
    return bytes;
}

class FileStore final : public LocalStore {
public:
    explicit FileStore(QString root) : m_root(std::move(root)) {}

    QString root() const override { return m_root; }

    QCoro::Task<std::optional<QString>> readText(QString name) override {
        const QString path = docPath(name);
        const auto bytes = readFile(path);
        if (!bytes) co_return std::nullopt;
        co_return mustText(path, *bytes);
    }

    QCoro::Task<> writeText(QString name, QString text) override {
        writeFileAtomic(docPath(name), text.toUtf8());
        co_return;
    }

    QCoro::Task<std::optional<QByteArray>> readBlob(QString hex) override {
        if (!blobName(hex)) co_return std::nullopt;
        co_return readFile(blobFile(hex));
    }

    QCoro::Task<> writeBlob(QString hex, QByteArray bytes) override {
        if (!blobName(hex)) throw LocalStoreError(QStringLiteral("Nume de fișier media nevalid."));
        writeFileAtomic(blobFile(hex), bytes);
        co_return;
    }

    QCoro::Task<> deleteBlob(QString hex) override {
        if (!blobName(hex)) co_return;
        const QString path = blobFile(hex);
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw LocalStoreError(QStringLiteral("Nu pot șterge fișierul %1.").arg(path));
    }

    QCoro::Task<bool> hasBlob(QString hex) override {
        co_return blobName(hex) && QFileInfo(blobFile(hex)).isFile();
    }

    QCoro::Task<std::optional<QString>> blobPath(QString hex) override {
        if (!blobName(hex) || !QFileInfo(blobFile(hex)).isFile()) co_return std::nullopt;
        co_return blobFile(hex);
    }

    QCoro::Task<std::optional<BlobStamp>> blobStamp(QString hex) override {
        if (!blobName(hex)) co_return std::nullopt;
        const QFileInfo info(blobFile(hex));
        if (!info.isFile()) co_return std::nullopt;
        co_return BlobStamp{info.size(), info.lastModified().toMSecsSinceEpoch()};
    }

private:
    QString docPath(const QString& name) const {
        if (!safeName(name)) throw LocalStoreError(QStringLiteral("Nume de document nevalid."));
        return m_root + QLatin1Char('/') + name;
    }
    QString blobFile(const QString& hex) const { return m_root + QStringLiteral("/blobs/") + hex; }

    QString m_root;
};

} // namespace

bool LocalStore::safeName(const QString& name) {
    if (name.isEmpty() || name == u"." || name == u"..") return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20) return false;
    return true;
}

bool LocalStore::blobName(const QString& hex) {
    if (hex.size() != 64) return false;
    for (const QChar c : hex)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
    return true;
}

QString supportFolder() {
    if (!supportOverride().isEmpty()) return supportOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void setSupportFolder(const QString& path) {
    supportOverride() = path;
}

QCoro::Task<std::shared_ptr<LocalStore>> openStore(QString key) {
    co_return openStoreNow(key);
}

std::shared_ptr<LocalStore> openStoreNow(const QString& key) {
    if (!LocalStore::safeName(key))
        throw LocalStoreError(QStringLiteral("Dosarul utilizatorului are un nume nevalid."));
    const QString root = supportFolder() + QStringLiteral("/content/") + key;
    if (!QDir().mkpath(root + QStringLiteral("/blobs")))
        throw LocalStoreError(QStringLiteral("Nu pot crea dosarul %1.").arg(root));
    return std::make_shared<FileStore>(root);
}

void writeFileAtomic(const QString& path, const QByteArray& bytes) {
    if (const auto failure = writeWholeFile(path, bytes)) throw LocalStoreError(*failure);
}

} // namespace quorvane
