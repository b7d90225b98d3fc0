#include "local_store.h"

#include "core/atomic_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <string_view>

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

constexpr std::size_t npos = std::string_view::npos;

std::size_t skipSpace(std::string_view s, std::size_t i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t'))
        ++i;
    return i;
}

// Past the last byte of the JSON value that starts at `from`, following only
// its brackets and strings (the parser judges the rest); npos when the text
// ends first, as a value of a list or object always has something after it.
std::size_t valueEnd(std::string_view s, std::size_t from) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = from; i < s.size(); ++i) {
        const char c = s[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
                if (depth == 0) return i + 1;
            }
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '{':
        case '[':
            ++depth;
            break;
        case '}':
        case ']':
            if (depth == 0) return i;
            if (--depth == 0) return i + 1;
            break;
        case ',':
            if (depth == 0) return i;
            break;
        default:
            break;
        }
    }
    return npos;
}

// Where the next entry that starts with `open` after a comma begins: the
// place to go on after a damaged one.
std::size_t nextEntry(std::string_view s, std::size_t from, char open) {
    for (std::size_t i = from; i < s.size(); ++i)
        if (s[i] == ',') {
            const std::size_t j = skipSpace(s, i + 1);
            if (j < s.size() && s[j] == open) return j;
        }
    return npos;
}

Json parsed(std::string_view s, std::size_t from, std::size_t to) {
    if (to == npos) return Json(Json::value_t::discarded);
    return Json::parse(s.begin() + std::ptrdiff_t(from), s.begin() + std::ptrdiff_t(to), nullptr,
                       false);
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

void writeFileAtomic(const QString& path, const QByteArray& bytes, const QString& previous) {
    if (const auto failure = writeWholeFile(path, bytes, previous)) throw LocalStoreError(*failure);
}

std::optional<QByteArray> readFileBytes(const QString& path) {
    return readFile(path);
}

StoredEntries readStoredList(const QByteArray& bytes, const std::string& key) {
    StoredEntries out;
    Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!doc.is_discarded()) {
        const auto it = doc.is_object() ? doc.find(key) : doc.end();
        if (doc.is_object() && it != doc.end() && it->is_array()) {
            out.entries.reserve(it->size());
            for (Json& entry : *it)
                out.entries.push_back(std::move(entry));
        } else {
            out.damaged = true;
        }
        return out;
    }
    out.damaged = true;
    const std::string_view s(bytes.constData(), std::size_t(bytes.size()));
    // The list: the key's name, a colon and an opening bracket.
    const std::string name = '"' + key + '"';
    std::size_t i = npos;
    for (std::size_t at = s.find(name); at != npos && i == npos; at = s.find(name, at + 1)) {
        std::size_t j = skipSpace(s, at + name.size());
        if (j >= s.size() || s[j] != ':') continue;
        j = skipSpace(s, j + 1);
        if (j < s.size() && s[j] == '[') i = j + 1;
    }
    while (i != npos) {
        i = skipSpace(s, i);
        if (i >= s.size() || s[i] == ']') break;
        if (s[i] == ',') {
            ++i;
            continue;
        }
        const std::size_t end = valueEnd(s, i);
        Json entry = parsed(s, i, end);
        if (!entry.is_discarded()) {
            out.entries.push_back(std::move(entry));
            i = end;
        } else {
            i = nextEntry(s, i + 1, '{');
        }
    }
    return out;
}

StoredMembers readStoredObject(const QByteArray& bytes) {
    StoredMembers out;
    Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!doc.is_discarded()) {
        if (doc.is_object())
            for (auto it = doc.begin(); it != doc.end(); ++it)
                out.members.emplace_back(it.key(), std::move(it.value()));
        else
            out.damaged = true;
        return out;
    }
    out.damaged = true;
    const std::string_view s(bytes.constData(), std::size_t(bytes.size()));
    std::size_t i = skipSpace(s, 0);
    i = i < s.size() && s[i] == '{' ? i + 1 : npos;
    while (i != npos) {
        i = skipSpace(s, i);
        if (i >= s.size() || s[i] == '}') break;
        if (s[i] == ',') {
            ++i;
            continue;
        }
        const std::size_t keyEnd = valueEnd(s, i);
        const Json name = parsed(s, i, keyEnd);
        std::size_t colon = keyEnd == npos ? npos : skipSpace(s, keyEnd);
        if (name.is_string() && colon < s.size() && s[colon] == ':') {
            const std::size_t from = skipSpace(s, colon + 1);
            const std::size_t end = valueEnd(s, from);
            Json value = parsed(s, from, end);
            if (!value.is_discarded()) {
                out.members.emplace_back(name.get<std::string>(), std::move(value));
                i = end;
                continue;
            }
        }
        i = nextEntry(s, i + 1, '"');
    }
    return out;
}

std::optional<QString> setAside(const QString& path) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(path, aside)) return std::nullopt;
    return aside;
}

QString damagedFilesText() {
    return QStringLiteral(
        "Unele date salvate pe acest dispozitiv nu au putut fi citite. Am păstrat "
        "tot ce se putea citi, iar fișierul deteriorat a fost pus deoparte.");
}

} // namespace quorvane
