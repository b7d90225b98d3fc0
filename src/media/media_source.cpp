/*
 * Builds descriptions of clips to play and decides whether an address may be opened. Making a
 * source judges nothing: checkSource() does that for its headers and url, and checkAddress()
 * repeats the address part for urls met later. A refusal comes back as text for the screen, an
 * empty optional means the address may be used.
 */
#include "media_source.h"

#include <QFileInfo>

namespace quorvane::media {

namespace {

bool isUncPath(const QString& path) {
    return path.startsWith(QLatin1String("//")) || path.startsWith(QLatin1String("\\\\"));
}

// A line break in a value would end the header line and start another one, so checkSource()
// refuses the whole source over it.
bool cleanHeaderPart(const QByteArray& part) {
    for (char c : part)
        if (c == '\r' || c == '\n' || c == '\0') return false;
    return true;
}

// A header name as HTTP spells a token.
bool cleanHeaderName(const QByteArray& name) {
    if (name.isEmpty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-'))
            return false;
    return true;
}

} // namespace

MediaSource MediaSource::file(const QString& path) {
    MediaSource s;
    s.localFile = true;
    // A UNC path stays as given so that the check refuses it.
    s.url = isUncPath(path) ? QUrl(path) : QUrl::fromLocalFile(path);
    // The scheme does the refusing: "unc" is not a local file, which checkSource() finds at odds
    // with localFile.
    if (isUncPath(path)) s.url.setScheme(QStringLiteral("unc"));
    return s;
}

// localFile stays false here, so a file: url fails in checkSource(). The allow rule is left unset
// for the caller to fill in.
MediaSource MediaSource::network(const QUrl& url, QList<QPair<QByteArray, QByteArray>> headers,
                                 bool hls) {
    MediaSource s;
    s.url = url;
    s.headers = std::move(headers);
    s.hls = hls;
    return s;
}

// With a repeated name the first entry wins.
std::optional<QByteArray> MediaSource::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return std::nullopt;
}

QString refusedText() {
    return QStringLiteral("Adresa clipului nu este permisă.");
}
QString notFoundText() {
    return QStringLiteral("Clipul nu a fost găsit.");
}
QString connectionText() {
    return QStringLiteral("Clipul nu poate fi încărcat: conexiunea s-a întrerupt.");
}
QString unplayableText() {
    return QStringLiteral("Clipul nu poate fi redat.");
}

std::optional<QString> checkAddress(const MediaSource& source, const QUrl& url) {
    if (!url.isValid()) return refusedText();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file")) {
        // Only the file the caller opened itself; a playlist may not point at
        // other files of the device.
        if (!source.localFile || url != source.url) return refusedText();
        const QString path = url.toLocalFile();
        if (path.isEmpty() || isUncPath(path) || !url.host().isEmpty() ||
            !QFileInfo(path).isAbsolute())
            return refusedText();
        return std::nullopt;
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return refusedText();
    if (url.host().isEmpty() || !url.userInfo().isEmpty()) return refusedText();
    // Asked last, so the rule sees just http(s) urls that have a host and no user info.
    if (source.allow && !source.allow(url)) return refusedText();
    return std::nullopt;
}

std::optional<QString> checkSource(const MediaSource& source) {
    for (const auto& [key, value] : source.headers)
        if (!cleanHeaderName(key) || !cleanHeaderPart(value)) return refusedText();
    if (source.localFile != source.url.isLocalFile()) return refusedText();
    return checkAddress(source, source.url);
}

} // namespace quorvane::media
