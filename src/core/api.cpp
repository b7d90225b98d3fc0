/*
 * Sends JSON requests to the server and turns each outcome into a parsed value or a typed
 * exception. A verb builds its address with urlFor() and goes through send(), which adds the
 * headers, limits the time, has ReplyCheck watch the size as the reply arrives, and gives the
 * finished body to decode(). ReplyCheck stands apart from Api, so other exchanges can keep the
 * same rules. The two measurements at the end use the same path as ordinary requests.
 */
#include "api.h"

#include "app_config.h"
#include "net_replies.h"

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

// Done while the members still exist; the manager is a child object and goes later, in the QObject
// destructor.
Api::~Api() {
    abortReplies(*m_net);
}

LocRequired& Api::locRequired() {
    static LocRequired counter;
    return counter;
}

namespace {
// Errors of the connection or the protocol. The others follow an HTTP status
// the server chose (4xx, 5xx; Qt reports a 400 as an invalid operation) and
// are decoded from its reply.
bool transportFailed(QNetworkReply::NetworkError error) {
    // Qt numbers its codes by layer, with connection and proxy errors below ContentAccessDenied.
    // HostNotFoundError (3) therefore counts as transport, while ContentNotFoundError (203), a
    // 404, does not.
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

// finished() builds other forms from these names and relies on each beginning with the eight
// letters "serverul".
QString serverName(ReplyCheck::Server server) {
    return server == ReplyCheck::Server::storage ? QStringLiteral("serverul de storage")
                                                 : QStringLiteral("serverul");
}

bool dotsOnly(const QString& segment) {
    return segment == QLatin1String(".") || segment == QLatin1String("..");
}

// Every character but the unreserved ones encoded, as the server has always
// received query values from this client.
QString queryPart(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
} // namespace

// An origin is scheme, host and port together. Qt ends a reply redirected elsewhere with
// InsecureRedirectError, which finished() reports as a RedirectError.
void ReplyCheck::sameOrigin(QNetworkRequest& request) {
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
}

ReplyCheck::ReplyCheck(QNetworkReply* reply, qint64 maxBytes, Server server)
    : m_reply(reply), m_maxBytes(maxBytes), m_server(server) {
    if (maxBytes < 0) return;
    // Both signals are needed: the headers can declare the size before the body comes, and
    // readyRead covers a reply that declares none.
    m_onHead =
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this] { checkSize(); });
    m_onData = QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { checkSize(); });
}

// The lambdas hold `this` but are tied to the reply, which may live longer than the check. Without
// a size limit the handles are empty and disconnecting them does nothing.
ReplyCheck::~ReplyCheck() {
    QObject::disconnect(m_onHead);
    QObject::disconnect(m_onData);
}

void ReplyCheck::checkSize() {
    if (m_tooLarge) return;
    const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // bytesAvailable() equals what has arrived only while nobody reads from the reply, so the body
    // is to be read after finished().
    if (m_reply->bytesAvailable() > m_maxBytes ||
        (declared.isValid() && declared.toLongLong() > m_maxBytes)) {
        // Set before abort(), which emits finished() before it returns: code run by that signal
        // must already see the reason.
        m_tooLarge = true;
        m_reply->abort();
    }
}

int ReplyCheck::finished() const {
    const QString name = serverName(m_server);
    const QString subject = name.left(1).toUpper() + name.mid(1);
    // Size comes first, then redirects, then transport. The abort in checkSize() leaves a
    // cancelled reply, and Qt's redirect errors lie in the transport range, so a later place would
    // give them the wrong text.
    if (m_tooLarge || (m_maxBytes >= 0 && m_reply->bytesAvailable() > m_maxBytes)) {
        // Puts the name in the genitive by replacing its first eight letters: "serverul de
        // storage" becomes "serverului de storage".
        const QString genitive = QStringLiteral("serverului") + name.mid(8);
        throw ReplyTooLargeError(QStringLiteral("Răspunsul %1 depășește limita de %2 MiB.")
                                     .arg(genitive)
                                     .arg(m_maxBytes / (1024 * 1024)));
    }
    const QVariant statusAttr = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;
    if (m_reply->error() == QNetworkReply::TooManyRedirectsError)
        throw RedirectError(
            QStringLiteral("%1 a redirecționat cererea de prea multe ori.").arg(subject));
    // A 3xx still present at the end was not followed, for example one without a Location.
    if (m_reply->error() == QNetworkReply::InsecureRedirectError ||
        (status >= 300 && status <= 399))
        throw RedirectError(
            QStringLiteral("%1 a redirecționat cererea către altă adresă; cererea a fost oprită.")
                .arg(subject));
    // A failed exchange fails whatever status came first: a connection closed
    // in the middle of the body leaves a status 200 over a cut reply.
    if (!statusAttr.isValid() || transportFailed(m_reply->error()))
        throw TransportError(transportText(m_reply->error(), m_reply->errorString(), m_server));
    return status;
}

QString ReplyCheck::transportText(int networkError, const QString& systemText, Server server) {
    const QString prefix = QStringLiteral("Nu pot contacta %1: ").arg(serverName(server));
    switch (networkError) {
    case QNetworkReply::ConnectionRefusedError:
        return prefix + QStringLiteral("conexiunea a fost refuzată.");
    case QNetworkReply::RemoteHostClosedError:
        return prefix + QStringLiteral("conexiunea s-a închis înainte de sfârșitul răspunsului.");
    case QNetworkReply::ProtocolFailure:
        return prefix + QStringLiteral("răspunsul serverului nu respectă protocolul HTTP.");
    case QNetworkReply::HostNotFoundError:
        return prefix + QStringLiteral("adresa serverului nu a fost găsită.");
    case QNetworkReply::TimeoutError:
        return prefix + QStringLiteral("timpul de conectare a expirat.");
    case QNetworkReply::SslHandshakeFailedError:
        return prefix + QStringLiteral("conexiunea securizată a eșuat.");
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return prefix + QStringLiteral("rețeaua nu este accesibilă.");
    case QNetworkReply::UnknownNetworkError:
        // Qt reports an unreachable network or host under this catch-all code.
        if (systemText.contains(QLatin1String("unreachable"), Qt::CaseInsensitive))
            return prefix + QStringLiteral("rețeaua nu este accesibilă.");
        break;
    default:
        break;
    }
    return prefix + systemText;
}

QString Api::formPart(const QString& text) {
    // A real plus is already "%2B" here, so only blanks change: "a b+c" becomes "a%20b%2Bc" and
    // then "a+b%2Bc".
    return queryPart(text).replace(QStringLiteral("%20"), QStringLiteral("+"));
}

QUrl Api::urlFor(const QString& path, const std::optional<Query>& query) const {
    // QUrl decodes "%2E" back to "." and the request would then go to another
    // endpoint ("/groups/../leave" is "/leave"): refuse such a path outright.
    const QString rawPath = path.left(path.indexOf('?'));
    // Each segment is decoded before the comparison, so "%2e%2E" is refused like "..", while "..."
    // and "a..b" pass. Text after "?" is left out of the check.
    for (const QString& segment : rawPath.split('/'))
        if (dotsOnly(QUrl::fromPercentEncoding(segment.toUtf8())))
            throw InvalidPathError(
                QStringLiteral("Identificator nevalid în cerere: „%1”.").arg(segment));
    // Nothing adds a slash, so the path must begin with one.
    QString address = m_config.serverUrl() + "/api" + path;
    if (query) {
        // A given query replaces the one in the path: "/a?x=1" with y=2 gives "/a?y=2". An empty
        // query just removes it, and without a query the path keeps its own.
        const int q = address.indexOf('?');
        if (q >= 0) address.truncate(q);
        QStringList parts;
        for (const auto& [k, v] : *query)
            parts << queryPart(k) + "=" + queryPart(v);
        if (!parts.isEmpty()) address += "?" + parts.join('&');
    }
    return QUrl(address, QUrl::TolerantMode);
}

QNetworkRequest Api::request(const QUrl& url, const QByteArray& contentType) const {
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // Read when the request is built, so a new token affects later requests only.
    if (m_token) req.setRawHeader("Authorization", "Bearer " + m_token->toUtf8());
    return req;
}

Json Api::decode(int status, const QByteArray& body) {
    Json value;
    try {
        // An empty body leaves a null value: success returns null, and an error falls back to
        // "Eroare" and the status.
        if (!body.isEmpty()) value = parseJson(body, kMaxReplyValues);
    } catch (const JsonTooLargeError& e) {
        throw ReplyTooLargeError(e.text());
    }
    if (status >= 200 && status <= 299) return value;
    QString code = QStringLiteral("error");
    QString message = QStringLiteral("Eroare %1").arg(status);
    if (value.is_object()) {
        if (auto it = value.find("error"); it != value.end()) code = jsonText(*it);
        if (auto it = value.find("message"); it != value.end()) message = jsonText(*it);
    }
    // Raised before the throw, since ApiError carries the message but not the code.
    if (code == "loc_nevalidat") locRequired().raise();
    throw ApiError(message);
}

// The arguments are taken by value because the coroutine uses them after it is suspended, when a
// caller's temporaries may be gone.
QCoro::Task<Json> Api::send(QByteArray verb, QUrl url, std::optional<QByteArray> body,
                            QByteArray contentType, int timeoutMs) {
    QNetworkRequest req = request(url, contentType);
    req.setTransferTimeout(0); // our own limit below covers the whole exchange
    // The token and the body go to this server only.
    ReplyCheck::sameOrigin(req);
    QNetworkReply* raw = nullptr;
    if (body)
        raw = m_net->sendCustomRequest(req, verb, *body);
    else
        raw = m_net->sendCustomRequest(req, verb);
    // deleteLater() because the coroutine may resume inside the reply's own finished() signal,
    // where deleting the sender is not allowed. The holder also covers the exits by exception.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        raw, [](QNetworkReply* r) { r->deleteLater(); });

    bool timedOut = false;
    QPointer<QNetworkReply> guard(raw);
    // The callback writes to a local of this coroutine, so the timer must not outlive it.
    Timer limit = m_timers.once(timeoutMs, [&timedOut, guard] {
        timedOut = true;
        if (guard) guard->abort();
    });
    const ReplyCheck check(raw, kMaxReplyBytes);
    co_await qCoro(raw).waitForFinished();
    limit.reset();

    // Tested before finished(), which would report the aborted reply as a transport failure.
    if (timedOut)
        throw TimeoutError(
            QStringLiteral("Serverul nu a răspuns în %1 secunde.").arg(timeoutMs / 1000));
    // Must come before readAll(), which empties the buffer that finished() measures.
    const int status = check.finished();
    co_return decode(status, raw->readAll());
}

QCoro::Task<Json> Api::get(QString path, std::optional<Query> query) {
    co_return co_await send("GET", urlFor(path, query), std::nullopt, "application/json",
                            kTimeoutMs);
}

QCoro::Task<Json> Api::post(QString path, std::optional<Json> body) {
    std::optional<QByteArray> bytes;
    // A JSON null counts as no body here, whereas put() sends whatever value it is given.
    if (body && !body->is_null()) bytes = dumpJson(*body);
    co_return co_await send("POST", urlFor(path, std::nullopt), bytes, "application/json",
                            kTimeoutMs);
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
    // The median of five pings in a row: 80, 20, 25, 22 and 30 ms sort to 20, 22, 25, 30, 80 and
    // give 25, so one slow first connection does not count. A ping that fails ends the measurement
    // with its exception.
    std::sort(times.begin(), times.end());
    co_return int(times[2]);
}

QCoro::Task<double> Api::uploadMbps() {
    const QByteArray zeros(1048576, '\0');
    const qint64 start = m_timers.nowMs();
    co_await send("POST", urlFor(QStringLiteral("/net/upload"), std::nullopt), zeros,
                  "application/octet-stream", kUploadTimeoutMs);
    const double seconds = double(m_timers.nowMs() - start) / 1000.0;
    // 1048576 bytes are 8.388608 megabits, so 2 seconds give about 4.19 Mbps. The time includes
    // the wait for the reply; when the clock shows no time passed, 100 is returned instead of
    // dividing by zero.
    co_return seconds > 0 ? 8.388608 / seconds : 100.0;
}

} // namespace quorvane
