#include "api.h"

#include "app_config.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace quorvane {

Api::Api(AppConfig& config, Timers& timers, QObject* parent)
    : QObject(parent), m_config(config), m_timers(timers), m_net(new QNetworkAccessManager(this)) {}

Api::~Api() = default;

LocRequired& Api::locRequired() {
    static LocRequired counter;
    return counter;
}

QString Api::seg(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

QString Api::queryPart(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString Api::formPart(const QString& text) {
    return queryPart(text).replace(QStringLiteral("%20"), QStringLiteral("+"));
}

QUrl Api::urlFor(const QString& path, const std::optional<Query>& query) const {
    QString address = m_config.serverUrl() + "/api" + path;
    if (query) {
        const int q = address.indexOf('?');
        if (q >= 0) address.truncate(q);
        QStringList parts;
        for (const auto& [k, v] : *query) parts << queryPart(k) + "=" + queryPart(v);
        if (!parts.isEmpty()) address += "?" + parts.join('&');
    }
    return QUrl(address, QUrl::TolerantMode);
}

QNetworkRequest Api::request(const QUrl& url, const QByteArray& contentType) const {
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    if (m_token) req.setRawHeader("Authorization", "Bearer " + m_token->toUtf8());
    return req;
}

Json Api::decode(int status, const QByteArray& body) {
    const Json value = body.isEmpty() ? Json() : parseJson(body);
    if (status >= 200 && status <= 299) return value;
    QString code = QStringLiteral("error");
    QString message = QStringLiteral("Eroare %1").arg(status);
    if (value.is_object()) {
        if (auto it = value.find("error"); it != value.end()) code = jsonText(*it);
        if (auto it = value.find("message"); it != value.end()) message = jsonText(*it);
    }
    if (code == "loc_nevalidat") locRequired().raise();
    throw ApiError(message);
}

QCoro::Task<Json> Api::send(QByteArray verb, QUrl url, std::optional<QByteArray> body,
                            QByteArray contentType, int timeoutMs) {
    QNetworkRequest req = request(url, contentType);
    req.setTransferTimeout(0); // our own limit below covers the whole exchange
    QNetworkReply* raw = nullptr;
    if (body) raw = m_net->sendCustomRequest(req, verb, *body);
    else raw = m_net->sendCustomRequest(req, verb);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        raw, [](QNetworkReply* r) { r->deleteLater(); });

    bool timedOut = false;
    QPointer<QNetworkReply> guard(raw);
    Timer limit = m_timers.once(timeoutMs, [&timedOut, guard] {
        timedOut = true;
        if (guard) guard->abort();
    });
    co_await qCoro(raw).waitForFinished();
    limit.reset();

    if (timedOut)
        throw TimeoutError(QStringLiteral("Serverul nu a răspuns în %1 secunde.").arg(timeoutMs / 1000));
    const QVariant statusAttr = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttr.isValid())
        throw TransportError(QStringLiteral("Nu pot contacta serverul: %1").arg(raw->errorString()));
    co_return decode(statusAttr.toInt(), raw->readAll());
}

QCoro::Task<Json> Api::get(QString path, std::optional<Query> query) {
    co_return co_await send("GET", urlFor(path, query), std::nullopt, "application/json", kTimeoutMs);
}

QCoro::Task<Json> Api::post(QString path, std::optional<Json> body) {
    std::optional<QByteArray> bytes;
    if (body && !body->is_null()) bytes = dumpJson(*body);
    co_return co_await send("POST", urlFor(path, std::nullopt), bytes, "application/json", kTimeoutMs);
}

QCoro::Task<Json> Api::put(QString path, Json body) {
    co_return co_await send("PUT", urlFor(path, std::nullopt), dumpJson(body), "application/json",
                            kTimeoutMs);
}

QCoro::Task<Json> Api::del(QString path) {
    co_return co_await send("DELETE", urlFor(path, std::nullopt), std::nullopt, "application/json",
                            kTimeoutMs);
}

QCoro::Task<int> Api::pingMs() {
    std::vector<qint64> times;
    for (int i = 0; i < 5; ++i) {
        const qint64 start = m_timers.nowMs();
        co_await get(QStringLiteral("/net/ping"));
        times.push_back(m_timers.nowMs() - start);
    }
    std::sort(times.begin(), times.end());
    co_return int(times[2]);
}

QCoro::Task<double> Api::uploadMbps() {
    const QByteArray zeros(1048576, '\0');
    const qint64 start = m_timers.nowMs();
    co_await send("POST", urlFor(QStringLiteral("/net/upload"), std::nullopt), zeros,
                  "application/octet-stream", kUploadTimeoutMs);
    const double seconds = double(m_timers.nowMs() - start) / 1000.0;
    co_return seconds > 0 ? 8.388608 / seconds : 100.0;
}

} // namespace quorvane
