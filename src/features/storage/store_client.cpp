#include "store_client.h"

#include "core/api.h"
#include "core/json.h"
#include "core/session.h"

#include <QCoroNetworkReply>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace quorvane {

StoreClient::StoreClient(Session& session, QObject* parent)
    : QObject(parent), m_session(session), m_net(new QNetworkAccessManager(this)) {}

StoreClient::~StoreClient() = default;

QStringList StoreClient::clean(const QStringList& urls) {
    QStringList out;
    for (QString u : urls) {
        u = u.trimmed();
        while (u.endsWith('/'))
            u.chop(1);
        if (!u.isEmpty()) out << u;
    }
    return out;
}

QCoro::Task<QStringList> StoreClient::urls() {
    if (!m_nodes.isEmpty()) {
        const QStringList known = m_nodes; // a returned member would be moved from
        co_return known;
    }
    QPointer<StoreClient> self(this);
    try {
        const Json reply = co_await m_session.api().get(QStringLiteral("/storage/nodes"));
        if (!self) co_return QStringList();
        const Json* list = read::find(reply, "urls");
        const QStringList found = clean(list ? read::textForms(*list) : QStringList());
        if (!found.isEmpty() && m_nodes.isEmpty()) m_nodes = found;
    } catch (const std::exception&) {
        // an unknown node list is an empty one; the caller decides
    }
    if (!self) co_return QStringList();
    const QStringList known = m_nodes;
    co_return known;
}

std::optional<QString> StoreClient::base() const {
    if (m_nodes.isEmpty()) return std::nullopt;
    return m_nodes.front();
}

QCoro::Task<QString> StoreClient::ensureTicket() {
    Timers& timers = m_session.api().timers();
    if (m_ticket && timers.nowMs() < m_renewAtMs - 120000) {
        const QString held = *m_ticket;
        co_return held;
    }
    QPointer<StoreClient> self(this);
    Query query;
    query.emplace_back(QStringLiteral("short"), QStringLiteral("true"));
    const Json reply =
        co_await m_session.api().get(QStringLiteral("/storage/ticket"), std::move(query));
    if (!self) throw Failure(QStringLiteral("Clientul de storage s-a închis."));
    read::requireObject(reply);
    const QString ticket = read::text(reply, "ticket");
    const Json* list = read::find(reply, "urls");
    const QStringList found = clean(list ? read::textForms(*list) : QStringList());
    if (!found.isEmpty()) m_nodes = found;
    const QDateTime expires =
        QDateTime::fromString(read::text(reply, "expiresAt"), Qt::ISODateWithMs);
    const qint64 now = timers.nowMs();
    m_renewAtMs =
        expires.isValid() ? now + QDateTime::currentDateTimeUtc().msecsTo(expires) : now + 240000;
    m_ticket = ticket;
    co_return ticket;
}

QCoro::Task<StoreResponse> StoreClient::attempt(const Build& build, QString ticket, int timeoutMs) {
    const StoreHeaders auth{{"Authorization", "Bearer " + ticket.toUtf8()}};
    QNetworkReply* raw = build(*m_net, auth);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        raw, [](QNetworkReply* r) { r->deleteLater(); });
    bool timedOut = false;
    QPointer<QNetworkReply> guard(raw);
    Timer limit = m_session.api().timers().once(timeoutMs, [&timedOut, guard] {
        timedOut = true;
        if (guard) guard->abort();
    });
    if (!raw->isFinished()) co_await qCoro(raw).waitForFinished();
    limit.reset();
    if (timedOut)
        throw TimeoutError(QStringLiteral("Serverul de storage nu a răspuns în %1 secunde.")
                               .arg(timeoutMs / 1000));
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw TransportError(
            QStringLiteral("Nu pot contacta serverul de storage: %1").arg(raw->errorString()));
    co_return StoreResponse{status.toInt(), raw->readAll()};
}

QCoro::Task<StoreResponse> StoreClient::send(Build build, int timeoutMs) {
    QPointer<StoreClient> self(this);
    QString ticket = co_await ensureTicket();
    StoreResponse response = co_await attempt(build, ticket, timeoutMs);
    if (!self) co_return response;
    if (response.status == 401) {
        invalidate();
        ticket = co_await ensureTicket();
        response = co_await attempt(build, ticket, timeoutMs);
    }
    co_return response;
}

void StoreClient::invalidate() {
    m_ticket.reset();
    m_renewAtMs = 0;
}

void StoreClient::reset() {
    m_nodes.clear();
    invalidate();
}

} // namespace quorvane
