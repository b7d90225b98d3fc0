/*
 * Cuts blanks and trailing slashes off a typed server address and decides whether the result is
 * acceptable in the given environment.
 */
#include "server_address.h"

#include <QHostAddress>
#include <QUrl>

namespace quorvane {

QString normalServerAddress(const QString& text) {
    QString s = text.trimmed();
    // A loop, because several slashes may follow: "host//" becomes "host".
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

std::optional<QString> serverAddressProblem(const QString& text, AppEnv env) {
    const QUrl url(normalServerAddress(text), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || !url.userInfo().isEmpty())
        return QStringLiteral("Adresa serverului trebuie să fie de forma https://gazdă[:port].");
    if (scheme == QLatin1String("http") && env != AppEnv::dev) {
        const QString host = url.host().toLower();
        const bool local = host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
        if (!local)
            return QStringLiteral(
                "Fără https se acceptă doar adresele acestui calculator (127.0.0.1, localhost).");
    }
    return std::nullopt;
}

} // namespace quorvane
