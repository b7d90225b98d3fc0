#pragma once

#include "core/failure.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace quorvane::media {

class MediaError : public Failure {
public:
    explicit MediaError(const QString& text) : Failure(text) {}
};

// The caller's rule for which network addresses a clip may come from (the
// posts refuse loopback and private addresses of outside links). The player
// may ask it from its streaming threads: keep it a plain function of the url.
using AddressCheck = std::function<bool(const QUrl&)>;

// What to play. Build one with localFile() or network(); nothing else plays.
struct MediaSource {
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers; // Referer, User-Agent, Cookie …
    bool hls = false;                             // a hint: the address is a playlist
    bool localFile = false;                       // opened by the caller on purpose
    AddressCheck allow;                           // none: every http(s) address

    // A file on this device that the caller chose (the store's copy of a clip,
    // a file the user picked); never an address read from data.
    static MediaSource file(const QString& path);
    // An address that came from data; only http(s) passes checkSource().
    static MediaSource network(const QUrl& url, QList<QPair<QByteArray, QByteArray>> headers = {},
                               bool hls = false);

    std::optional<QByteArray> header(const QByteArray& name) const;
};

// Why the source may not be played (a Romanian text), or none when it may.
std::optional<QString> checkSource(const MediaSource& source);
// The same rule for one more address the player meets (a variant, a segment,
// a redirect's target).
std::optional<QString> checkAddress(const MediaSource& source, const QUrl& url);

// The screens' texts.
QString refusedText();
QString notFoundText();
QString connectionText();
QString unplayableText();

} // namespace quorvane::media
