#include "link_recognition.h"

#include <QUrl>

namespace quorvane {

bool streamDirect(const QString& link) {
    QString text = link.trimmed();
    if (!text.contains(QStringLiteral("://"))) text.prepend(QStringLiteral("https://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString path = url.path().toLower();
    return path.endsWith(QStringLiteral(".m3u8")) || path.endsWith(QStringLiteral(".mpd"));
}

std::optional<EmbedRef> parseEmbed(const QString& text) {
    const QString link = text.trimmed();
    if (link.isEmpty()) return std::nullopt;
    if (streamDirect(link)) return EmbedRef{EmbedProvider::stream, QString(), link};
    return std::nullopt;
}

std::optional<EmbedRef> streamEmbed(const QString& text) {
    const QString link = text.trimmed();
    if (link.isEmpty()) return std::nullopt;
    if (auto ref = parseEmbed(link)) return ref;
    return EmbedRef{EmbedProvider::stream, QString(),
                    link.contains(QStringLiteral("://")) ? link
                                                         : QStringLiteral("https://") + link};
}

std::optional<QString> embedThumb(EmbedProvider, const QString&) {
    return std::nullopt;
}

} // namespace quorvane
