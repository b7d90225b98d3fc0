#include "store_client.h"

#include "core/api.h"
#include "core/app_config.h"
#include "core/session.h"

#include <QCoroNetworkReply>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>
#include <memory>

namespace quorvane {

StoreClient::StoreClient(Session& session, QObject* parent)
    : QObject(parent), m_session(session), m_net(new QNetworkAccessManager(this)) {}

StoreClient::~StoreClient() = default;

void StoreClient::reset() {
    invalidate();
    m_nodes.clear();
}

void StoreClient::invalidate() {
    m_ticket.reset();
    m_renewAtMs.reset();
    ++m_generation;
}

QStringList StoreClient::clean(const QStringList& addresses) const {
    const QString serverHost = QUrl(m_session.config().serverUrl()).host();
    const auto local = [](const QString& host) {
        return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1");
    };
    QStringList out;
    for (QString address : addresses) {
        address = address.trimmed();
        while (address.endsWith('/'))
            address.chop(1);
        if (address.isEmpty()) continue;
        // A node announced as local is reached on the server's host when the
        // server itself is not local.
        QUrl url(address);
        if (url.isValid() && local(url.host()) && !serverHost.isEmpty() && !local(serverHost)) {
            url.setHost(serverHost);
            address = url.toString();
        }
        out << address;
    }
    return out;
}

QCoro::Task<QStringList> StoreClient::urls() {
    // co_return of a member would move from it: hand out copies.
    if (!m_nodes.isEmpty()) {
        const QStringList nodes = m_nodes;
        co_return nodes;
    }
    QPointer<StoreClient> self(this);
    QStringList found;
    try {
        const QString path = QStringLiteral("/storage/nodes");
        const Json reply = co_await m_session.api().get(path);
        if (reply.is_object()) found = clean(read::texts(reply, "urls"));
    } catch (const std::exception&) {
        // The kept list (possibly empty) is the answer.
    }
    if (!self) co_return QStringList();
    if (m_nodes.isEmpty() && !found.isEmpty()) m_nodes = found;
    const QStringList nodes = m_nodes;
    co_return nodes;
}

std::optional<QString> StoreClient::base() const {
    if (m_nodes.isEmpty()) return std::nullopt;
    return m_nodes.front();
}

QNetworkRequest StoreClient::request(const QUrl& url, const StoreHeaders& auth) {
    QNetworkRequest req(url);
    req.setTransferTimeout(0);
    for (const auto& [name, value] : auth)
        req.setRawHeader(name, value);
    return req;
}

QString StoreClient::errorMessage(int status, const QByteArray& body) {
    QString message = QStringLiteral("Eroare %1").arg(status);
    try {
        const Json value = parseJson(body);
        if (value.is_object())
            if (const Json* m = read::find(value, "message")) message = jsonText(*m);
    } catch (const std::exception&) {
        // Not JSON: the status alone.
    }
    return message;
}

QCoro::Task<QString> StoreClient::ensureTicket() {
    Timers& timers = m_session.api().timers();
    if (m_ticket && m_renewAtMs && timers.nowMs() < *m_renewAtMs - kRenewBeforeMs) {
        const QString held = *m_ticket;
        co_return held;
    }

    QPointer<StoreClient> self(this);
    const quint64 generation = m_generation;
    // Tickets that need a group list given to each node are not asked for.
    const QString path = QStringLiteral("/storage/ticket");
    Query query;
    query.emplace_back(QStringLiteral("short"), QStringLiteral("false"));
    const Json reply = co_await m_session.api().get(path, std::move(query));
    read::requireObject(reply);
    const QString ticket = read::text(reply, "ticket");
    if (!self) co_return ticket;
    const QStringList nodes = clean(read::texts(reply, "urls"));
    if (!nodes.isEmpty()) m_nodes = nodes;
    if (generation == m_generation) {
        m_ticket = ticket;
        const QDateTime expires =
            QDateTime::fromString(read::text(reply, "expiresAt"), Qt::ISODateWithMs);
        const qint64 left = expires.isValid() ? QDateTime::currentDateTimeUtc().msecsTo(expires)
                                              : 2 * kRenewBeforeMs;
        m_renewAtMs = timers.nowMs() + left;
    }
    co_return ticket;
}

QCoro::Task<StoreReply> StoreClient::attempt(const Build& build, const QString& ticket,
                                             int timeoutMs) {
    const StoreHeaders auth{{QByteArrayLiteral("Authorization"), "Bearer " + ticket.toUtf8()}};
    QNetworkReply* raw = build(*m_net, auth);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        raw, [](QNetworkReply* r) { r->deleteLater(); });

    bool timedOut = false;
    QPointer<QNetworkReply> guard(raw);
    Timer limit = m_session.api().timers().once(timeoutMs, [&timedOut, guard] {
        timedOut = true;
        if (guard) guard->abort();
    });
    // A reply finished already (failed at once) would never signal again.
    if (!raw->isFinished()) co_await qCoro(raw).waitForFinished();
    limit.reset();

    if (timedOut)
        throw TimeoutError(QStringLiteral("Serverul de storage nu a răspuns în %1 secunde.")
                               .arg(timeoutMs / 1000));
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw TransportError(
            QStringLiteral("Nu pot contacta serverul de storage: %1").arg(raw->errorString()));
    StoreReply out;
    out.status = status.toInt();
    for (const auto& [name, value] : raw->rawHeaderPairs())
        out.headers.append({name.toLower(), value});
    out.body = raw->readAll();
    co_return out;
}

QCoro::Task<StoreReply> StoreClient::send(Build build, std::optional<int> timeoutMs) {
    const int limit = timeoutMs.value_or(kTimeoutMs);
    QPointer<StoreClient> self(this);
    const QString ticket = co_await ensureTicket();
    if (!self) throw TransportError(QStringLiteral("Clientul de storage s-a oprit."));
    StoreReply reply = co_await attempt(build, ticket, limit);
    if (reply.status == 401 && self) {
        invalidate();
        const QString fresh = co_await ensureTicket();
        if (!self) throw TransportError(QStringLiteral("Clientul de storage s-a oprit."));
        reply = co_await attempt(build, fresh, limit);
    }
    co_return reply;
}

} // namespace quorvane
