#include "docs_copy.h"

#include "docs_api.h"

#include "core/atomic_file.h"
#include "core/json.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QStandardPaths>
#include <algorithm>

namespace quorvane {

namespace {

QString digestOf(const QByteArray& bytes) {
    return "sha256:" +
           QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The manifest as an object of texts; empty on any failure.
QMap<QString, QString> readManifest(const QString& file) {
    QMap<QString, QString> out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return out;
    try {
        const Json value = parseJson(f.readAll());
        if (!value.is_object()) return out;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!it->is_string()) return {};
            out.insert(qs(it.key()), qs(it->get<std::string>()));
        }
    } catch (const std::exception&) {
        return {};
    }
    return out;
}

bool writeManifest(const QString& file, const QMap<QString, QString>& manifest) {
    Json value = Json::object();
    for (auto it = manifest.cbegin(); it != manifest.cend(); ++it)
        value[ss(it.key())] = ss(it.value());
    return !writeWholeFile(file, dumpJson(value));
}

// True when `file`'s folder, or its nearest existing ancestor while the
// folder is still to be made, lies within `root` once links are resolved (a
// link planted inside the copy must not lead a write or a deletion elsewhere).
bool within(const QString& root, const QString& file) {
    const QString base = QFileInfo(root).canonicalFilePath();
    QString folder = QFileInfo(file).absolutePath();
    while (!QFileInfo::exists(folder) && folder.size() > root.size())
        folder = QFileInfo(folder).absolutePath();
    const QString real = QFileInfo(folder).canonicalFilePath();
    return !base.isEmpty() && !real.isEmpty() && (real == base || real.startsWith(base + '/'));
}

// A file the manifest holds, as it was written: of the listed size (one cut
// short by a crash or a full disk is fetched again) and, when it changed after
// the manifest was written (its mark), of the listed digest.
bool intact(const QString& file, qint64 size, const QString& hash, const QDateTime& marked) {
    const QFileInfo info(file);
    if (!info.isFile() || info.size() != size) return false;
    if (marked.isValid() && info.lastModified() <= marked) return true;
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && digestOf(f.readAll()) == hash;
}

// A listed size or quota as the copy counts it: a node may send any figure,
// and sums of unchecked ones overflow or are lowered by negative sizes.
qint64 bounded(qint64 value, qint64 hi) {
    return std::clamp<qint64>(value, 0, hi);
}

} // namespace

DocsCopy::DocsCopy(DocsApi& api, Folder dataFolder, Folder oldDocumentsFolder, QObject* parent)
    : QObject(parent), m_api(api),
      m_dataFolder(dataFolder ? std::move(dataFolder) : Folder(&defaultDataFolder)),
      m_oldDocumentsFolder(oldDocumentsFolder ? std::move(oldDocumentsFolder)
                                              : Folder(&defaultDocumentsFolder)) {}

QString DocsCopy::defaultDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString DocsCopy::defaultDocumentsFolder() {
    QString app = QCoreApplication::applicationName();
    if (app.isEmpty()) app = QStringLiteral("Quorvane");
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + '/' + app;
}

void DocsCopy::setUser(std::optional<QString> uid) {
    ++m_run;
    m_uid = std::move(uid);
}

bool DocsCopy::safeName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    if (name.toUtf8().size() > 255) return false; // longer than file systems take
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
        if (QStringLiteral("/\\:<>\"|?*").contains(c)) return false;
    }
    if (name.endsWith('.') || name.endsWith(' ')) return false;
    static const QStringList reserved{
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    // "nul.txt" names the device too.
    const QString stem = name.section('.', 0, 0).trimmed().toUpper();
    return !reserved.contains(stem);
}

bool DocsCopy::safePath(const QString& path) {
    if (path.isEmpty()) return false;
    // The manifest is written last and would replace the document (any case:
    // some file systems do not tell them apart).
    if (path.compare(kManifest, Qt::CaseInsensitive) == 0) return false;
    const QStringList parts = path.split('/');
    for (const QString& part : parts)
        if (!safeName(part)) return false;
    return true;
}

std::optional<QString> DocsCopy::userFolder() const {
    if (!m_uid || !safeName(*m_uid)) return std::nullopt;
    const QString data = m_dataFolder();
    if (data.isEmpty()) return std::nullopt;
    return data + QStringLiteral("/documente/") + *m_uid;
}

std::optional<QString> DocsCopy::groupFolder(const QString& groupId) const {
    const std::optional<QString> user = userFolder();
    if (!user || !safeName(groupId)) return std::nullopt;
    return *user + '/' + groupId;
}

void DocsCopy::keepGroups(const QSet<QString>& groupIds) {
    const std::optional<QString> user = userFolder();
    if (!user) return;
    const QFileInfoList entries = QDir(*user).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                            QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString id = entry.fileName();
        if (groupIds.contains(id) || busy(id)) continue;
        // A link is removed itself, never what it leads to.
        if (entry.isSymLink() || !entry.isDir())
            QFile::remove(entry.filePath());
        else
            QDir(entry.filePath()).removeRecursively();
    }
}

QCoro::Task<std::optional<DocsCopyResult>> DocsCopy::sync(QString groupId) {
    const std::optional<QString> dir = groupFolder(groupId);
    if (!dir) co_return std::nullopt; // no user, or an id that is no folder name: nothing
    const QString key = busyKey(groupId);
    if (m_busy.contains(key)) co_return std::nullopt;
    const std::optional<QString> userDir = userFolder();
    const quint64 run = m_run;
    m_busy.insert(key);
    QPointer<DocsCopy> self(this);
    struct Leave {
        QPointer<DocsCopy> self;
        QString key;
        ~Leave() {
            if (self) self->m_busy.remove(key);
        }
    } leave{self, key};
    // After each wait: the copy still exists and its user has not changed.
    const auto live = [&] { return self && self->m_run == run; };

    DocSync listing;
    try {
        listing = co_await m_api.sync(groupId);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    if (!live()) co_return std::nullopt;
    if (!QDir().mkpath(*dir)) co_return std::nullopt;
    constexpr auto kOwnerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (!QFile::setPermissions(*userDir, kOwnerOnly) || !QFile::setPermissions(*dir, kOwnerOnly))
        co_return std::nullopt;

    const QString manifestFile = *dir + '/' + kManifest;
    const bool first = !QFileInfo::exists(manifestFile);
    QMap<QString, QString> manifest = readManifest(manifestFile);
    const QDateTime marked = QFileInfo(manifestFile).lastModified();

    // A user's first sync of the group takes over the files of the copy kept
    // before copies were per user, where they still match the listing.
    const QString oldDir = m_oldDocumentsFolder() + QStringLiteral("/documente/") + groupId;
    const QMap<QString, QString> old = first && QDir(oldDir).exists()
                                           ? readManifest(oldDir + '/' + kManifest)
                                           : QMap<QString, QString>();
    const auto adopted = [&](const DocSyncFile& entry, qint64 size) -> std::optional<QByteArray> {
        if (old.value(entry.path) != entry.hash) return std::nullopt;
        const QString file = oldDir + '/' + entry.path;
        if (!within(oldDir, file) || QFileInfo(file).size() != size) return std::nullopt;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        QByteArray data = f.readAll();
        if (digestOf(data) != entry.hash) return std::nullopt;
        return data;
    };

    // Drop what the group no longer has (and keys no safe path names).
    QSet<QString> listed;
    for (const DocSyncFile& f : listing.files)
        listed.insert(f.path);
    for (const QString& key : manifest.keys()) {
        const bool safe = safePath(key);
        if (safe && listed.contains(key)) continue;
        if (safe) {
            const QString file = *dir + '/' + key;
            if (within(*dir, file)) QFile::remove(file);
        }
        manifest.remove(key);
    }

    // Bounded first, so the product stays within 64 bits.
    const qint64 quota = bounded(listing.quotaMb, kMaxDocQuotaMb) * 1048576;
    qint64 bytes = 0;
    qint64 kept = 0;
    for (const DocSyncFile& entry : listing.files) {
        if (!safePath(entry.path)) continue;
        const QString file = *dir + '/' + entry.path;
        const qint64 size = bounded(entry.size, kMaxDocBytes);

        if (manifest.value(entry.path) == entry.hash && intact(file, size, entry.hash, marked)) {
            if (!entry.onStorage) {
                co_await giveBack(groupId, entry, file);
                if (!live()) co_return std::nullopt;
            }
            bytes = std::min(bytes + size, kMaxDocBytes);
            ++kept;
            continue;
        }

        // An adopted file counts as held: whatever the quota, and given back
        // when the storage lost it.
        std::optional<QByteArray> data = adopted(entry, size);
        const bool adopting = data.has_value();
        if (!adopting) {
            if (!entry.onStorage) continue;
            if (size > quota - bytes) continue; // a later, smaller file may still fit
            try {
                data = co_await m_api.content(entry.id, std::nullopt, entry.size);
            } catch (const std::exception&) {
                if (!live()) co_return std::nullopt;
                continue;
            }
            if (!live()) co_return std::nullopt;
            if (digestOf(*data) != entry.hash) continue;
            if (data->size() != size) {
                // The listing lied about the size: the quota test did not see these bytes.
                qInfo().noquote() << "[copie locală]" << entry.path << "nu are mărimea din listă";
                continue;
            }
        }

        // One file that cannot be written (a folder in its place, a refused
        // write) is skipped; the files after it are still fetched.
        if (!within(*dir, file)) continue;
        if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
            qInfo().noquote() << "[copie locală] nu pot crea dosarul pentru" << entry.path;
            continue;
        }
        if (!within(*dir, file)) continue;
        if (const auto failure = writeWholeFile(file, *data)) {
            qInfo().noquote() << "[copie locală] nu pot scrie" << entry.path + ":" << *failure;
            continue;
        }
        manifest.insert(entry.path, entry.hash);
        bytes = std::min(bytes + size, kMaxDocBytes);
        ++kept;
        if (adopting && !entry.onStorage) {
            co_await giveBack(groupId, entry, file);
            if (!live()) co_return std::nullopt;
        }
    }

    if (!writeManifest(manifestFile, manifest)) co_return std::nullopt;
    co_return DocsCopyResult{bytes, kept, qint64(listing.files.size())};
}

QCoro::Task<> DocsCopy::giveBack(QString groupId, DocSyncFile entry, QString file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) co_return;
    const QByteArray data = f.readAll();
    if (digestOf(data) != entry.hash) co_return; // changed on the device: not the storage's file
    try {
        co_await m_api.reupload(groupId, entry.hash.mid(7), data);
    } catch (const std::exception&) {
        // Tried again at the next sync while the storage still misses it.
    }
}

} // namespace quorvane
