/*
 * Sends requests to the storage nodes under a ticket obtained from the main server. Most node
 * operations wrap their request in a repeatable function and pass it through checked() and send()
 * to attempt(), which makes one exchange; getBlob() runs its own exchange so that the body can
 * stream to disk. ensureTicket() shares one fetch among concurrent callers, and that fetch also
 * updates the node addresses and hands the ticket's group list to the nodes. A coroutine here can
 * outlive the client, so after a wait members are touched only once a QPointer check has passed.
 */
#include "store_client.h"

#include "core/api.h"
#include "core/app_config.h"
#include "core/net_replies.h"
#include "core/route_path.h"
#include "core/session.h"

#include <QCoroNetworkReply>
#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTemporaryFile>
#include <QUrl>
#include <memory>

namespace quorvane {

StoreClient::StoreClient(Session& session, QObject* parent)
    : QObject(parent), m_session(session), m_net(new QNetworkAccessManager(this)) {}

StoreClient::~StoreClient() {
    // Runs before the QObject base deletes its children, so the network manager still exists for
    // this call.
    abortReplies(*m_net);
}

// Besides the ticket this forgets the nodes and which group lists they took, and returns to short
// tickets; invalidate() alone leaves those three as they are.
void StoreClient::reset() {
    invalidate();
    m_nodes.clear();
    m_given.clear();
    m_short = true;
}

void StoreClient::invalidate() {
    m_current.reset();
    m_pending.reset();
    m_renewAtMs.reset();
    // A fetch already under way still answers its own waiters, but it finds a different generation
    // at the end and does not store its ticket. Dropping m_pending makes the next caller start a
    // new fetch instead of joining that one.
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
        // Paths appended to a base start with "/", so the base must not end with one. An entry
        // made only of slashes becomes empty and is skipped below.
        while (address.endsWith('/'))
            address.chop(1);
        if (address.isEmpty()) continue;
        // A node announced as local is reached on the server's host when the
        // server itself is not local.
        QUrl url(address);
        // Only the host is replaced; scheme, port and path stay. With the server on host "srv", a
        // node announced as localhost on port 9000 becomes srv on port 9000.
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
        // clean() reads the session, which may be gone with this client.
        if (!self) co_return QStringList();
        if (reply.is_object()) found = clean(read::texts(reply, "urls"));
    } catch (const std::exception&) {
        // The kept list (possibly empty) is the answer.
    }
    if (!self) co_return QStringList();
    // A ticket fetch may have filled m_nodes during the wait; its list is then kept and the one
    // found here is dropped.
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
    // Zero switches Qt's transfer timeout off. getBlob() depends on this as well, since its body
    // has no fixed total time and is watched by its own timers.
    req.setTransferTimeout(0);
    // The ticket and the body go to this node only.
    ReplyCheck::sameOrigin(req);
    for (const auto& [name, value] : auth)
        req.setRawHeader(name, value);
    return req;
}

QString StoreClient::errorMessage(int status, const QByteArray& body) {
    // This text stands unless the body is a JSON object with a "message", so an empty body with
    // status 503 gives "Eroare 503".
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

QCoro::Task<StoreTicket> StoreClient::ensureTicket() {
    Timers& timers = m_session.api().timers();
    // The held ticket is given out until two minutes before its renewal mark: with the mark at
    // 600000 ms it is reused while the clock reads less than 480000, and from then on a new one is
    // fetched.
    if (m_current && m_renewAtMs && timers.nowMs() < *m_renewAtMs - kRenewBeforeMs) {
        const StoreTicket held = *m_current;
        co_return held;
    }
    // The local pointer keeps the shared request alive through the wait even when invalidate()
    // drops the member meanwhile.
    std::shared_ptr<StorePending> pending = m_pending;
    if (!pending) {
        pending = std::make_shared<StorePending>();
        // Stored before runFetch() starts, because that coroutine runs at once up to its first
        // real wait and may already clear m_pending. Set afterwards, a finished request could stay
        // there and be joined by later callers.
        m_pending = pending;
        runFetch(pending, m_generation);
    }
    // A request that is already done will not signal again, so waiting for it would never end.
    if (!pending->done) co_await qCoro(pending.get(), &StorePending::finished);
    if (pending->error) std::rethrow_exception(pending->error);
    const StoreTicket got = *pending->ticket;
    co_return got;
}

QCoro::Task<> StoreClient::runFetch(std::shared_ptr<StorePending> pending, quint64 generation) {
    QPointer<StoreClient> self(this);
    try {
        StoreTicket ticket = co_await fetch(generation);
        pending->ticket = std::move(ticket);
    } catch (...) {
        // This task is started without being awaited, so an exception leaving it would reach
        // nobody. Kept here, it is rethrown to each waiter by ensureTicket().
        pending->error = std::current_exception();
    }
    pending->done = true;
    // After an invalidate() the member may already hold a newer request, which must stay. Both
    // this and the done flag come before the signal, so a caller resumed by it that asks again
    // does not join the finished request.
    if (self && m_pending == pending) m_pending.reset();
    emit pending->finished();
}

QCoro::Task<StoreTicket> StoreClient::ask() {
    const QString path = QStringLiteral("/storage/ticket");
    Query query;
    // m_short is read at each call, so the second ask() of a fetch requests a full ticket once
    // giveList() has cleared the flag.
    query.emplace_back(QStringLiteral("short"),
                       m_short ? QStringLiteral("true") : QStringLiteral("false"));
    const Json reply = co_await m_session.api().get(path, std::move(query));
    read::requireObject(reply);
    co_return StoreTicket::fromJson(reply);
}

QCoro::Task<StoreTicket> StoreClient::fetch(quint64 generation) {
    QPointer<StoreClient> self(this);
    const auto stopped = [] {
        return TransportError(QStringLiteral("Clientul de storage s-a oprit."));
    };
    StoreTicket ticket = co_await ask();
    if (!self) throw stopped();
    const QStringList nodes = clean(ticket.urls);
    // A ticket that names no usable node leaves the known ones in place.
    if (!nodes.isEmpty()) m_nodes = nodes;
    // A copy, because reset() or another fetch can change m_nodes while a list is being delivered.
    const QStringList targets = m_nodes;
    for (const QString& node : targets) {
        // The result is not needed: a node that did not take the list can answer 428 later, and
        // send() or getBlob() then delivers it again.
        co_await giveList(node, ticket);
        if (!self) throw stopped();
    }
    // A node that takes no group lists turned short tickets off: a ticket that
    // needs one would be refused, so a full one is asked for.
    if (!m_short && ticket.hasList()) {
        ticket = co_await ask();
        if (!self) throw stopped();
    }
    if (generation == m_generation) {
        m_current = ticket;
        const QDateTime expires = QDateTime::fromString(ticket.expiresAt, Qt::ISODateWithMs);
        // The time left is measured on the system clock and then added to the session's clock. An
        // expiry ten minutes ahead with that clock at 50000 gives a mark of 650000, so the ticket
        // is reused until 530000. An unreadable expiry counts as 240000 ms, which leaves two
        // minutes of use.
        const qint64 left = expires.isValid() ? QDateTime::currentDateTimeUtc().msecsTo(expires)
                                              : 2 * kRenewBeforeMs;
        m_renewAtMs = m_session.api().timers().nowMs() + left;
    }
    co_return ticket;
}

// True means that the node has this list, whether it took it now or m_given remembers the same
// groupsId. With "asked" set the memory is ignored and the list is sent again, as a 428 answer
// requires.
QCoro::Task<bool> StoreClient::giveList(QString node, StoreTicket ticket, bool asked) {
    if (!ticket.hasList()) co_return false;
    if (!asked && m_given.value(node) == *ticket.groupsId) co_return true;
    QPointer<StoreClient> self(this);
    const QByteArray body = ticket.groups->toUtf8();
    const QUrl url(node + QStringLiteral("/api/ticket/groups"));
    const Build build = [url, body](QNetworkAccessManager& net, const StoreHeaders& auth) {
        QNetworkRequest req = request(url, auth);
        req.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("text/plain; charset=utf-8"));
        return net.post(req, body);
    };
    try {
        // Goes straight to attempt() with the ticket in hand. send() would call ensureTicket(),
        // which would wait for the very fetch that is running this delivery.
        const StoreReply reply = co_await attempt(build, ticket.ticket, kTimeoutMs);
        if (!self) co_return false;
        if (reply.status >= 200 && reply.status < 300) {
            m_given.insert(node, *ticket.groupsId);
            co_return true;
        }
        qInfo().noquote() << "[p2p store]" << node
                          << "nu a primit lista de grupuri:" << reply.status;
        // Lasts until reset(). Any other refusal leaves the ticket kind unchanged.
        if (reply.status == 404 || reply.status == 405) m_short = false;
    } catch (const std::exception& e) {
        qInfo().noquote() << "[p2p store] lista de grupuri nu a ajuns la" << node + ":"
                          << QString::fromUtf8(e.what());
    }
    co_return false;
}

// Cuts at the first "/api/", so a node's address followed by "/api/store/items?after=5" gives back
// the node's address alone, the same form that giveList() expects and uses as its key.
std::optional<QString> StoreClient::baseOf(const QUrl& url) {
    const QString address = url.toString();
    const qsizetype at = address.indexOf(QStringLiteral("/api/"));
    if (at < 0) return std::nullopt;
    return address.left(at);
}

QCoro::Task<StoreReply> StoreClient::attempt(const Build& build, const QString& ticket,
                                             int timeoutMs, qint64 maxBytes) {
    const StoreHeaders auth{{QByteArrayLiteral("Authorization"), "Bearer " + ticket.toUtf8()}};
    QNetworkReply* raw = build(*m_net, auth);
    // deleteLater() rather than delete, because the coroutine can be resumed from within one of
    // the reply's own signals. The deleter also runs when an exception leaves this method.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        raw, [](QNetworkReply* r) { r->deleteLater(); });

    bool timedOut = false;
    QPointer<QNetworkReply> guard(raw);
    Timer limit = m_session.api().timers().once(timeoutMs, [&timedOut, guard] {
        timedOut = true;
        // The reply can disappear before the timer fires, for instance together with its network
        // manager, hence the guarded pointer.
        if (guard) guard->abort();
    });
    const ReplyCheck check(raw, maxBytes, ReplyCheck::Server::storage);
    // A reply finished already (failed at once) would never signal again.
    if (!raw->isFinished()) co_await qCoro(raw).waitForFinished();
    limit.reset();

    // Tested before check.finished(), so that an abort made by the timer is reported as a time-out
    // and not as a failed exchange.
    if (timedOut)
        throw TimeoutError(QStringLiteral("Serverul de storage nu a răspuns în %1 secunde.")
                               .arg(timeoutMs / 1000));
    const int status = check.finished();
    StoreReply out;
    // send() derives the node from this address when it has to deliver the group list.
    out.url = raw->request().url();
    out.status = status;
    for (const auto& [name, value] : raw->rawHeaderPairs())
        out.headers.append({name.toLower(), value});
    out.body = raw->readAll();
    co_return out;
}

QCoro::Task<StoreReply> StoreClient::send(Build build, std::optional<int> timeoutMs,
                                          qint64 maxBytes) {
    const int limit = timeoutMs.value_or(kTimeoutMs);
    QPointer<StoreClient> self(this);
    const auto stopped = [] {
        return TransportError(QStringLiteral("Clientul de storage s-a oprit."));
    };
    StoreTicket ticket = co_await ensureTicket();
    if (!self) throw stopped();
    StoreReply reply = co_await attempt(build, ticket.ticket, limit, maxBytes);
    if (!self) throw stopped();
    if (reply.status == 401) {
        // Without this ensureTicket() would hand out the refused ticket again, as it may be far
        // from its renewal mark.
        invalidate();
        ticket = co_await ensureTicket();
        if (!self) throw stopped();
        reply = co_await attempt(build, ticket.ticket, limit, maxBytes);
        if (!self) throw stopped();
    }
    // Looks at the latest reply, so a 401 followed by a 428 leads to three attempts in all. A
    // second 401 is not retried but returned, and so is the 428 when its node cannot be derived or
    // does not take the list.
    if (reply.status == 428) {
        if (const auto node = baseOf(reply.url)) {
            const bool given = co_await giveList(*node, ticket, true);
            if (!self) throw stopped();
            if (given) reply = co_await attempt(build, ticket.ticket, limit, maxBytes);
        }
    }
    co_return reply;
}

// The base class is initialised first, so the text is formatted from the whole body before the
// body is moved into the member.
StoreError::StoreError(int status, QString body)
    : Failure(QStringLiteral("storage %1: %2").arg(status).arg(body)), m_status(status),
      m_body(std::move(body)) {}

QCoro::Task<StoreReply> StoreClient::checked(Build build) {
    StoreReply reply = co_await send(build);
    if (reply.status < 200 || reply.status > 299)
        throw StoreError(reply.status, QString::fromUtf8(reply.body));
    co_return reply;
}

namespace {

Json objectOf(const QByteArray& body) {
    // The main server's bound on values holds for the nodes' replies too.
    Json value = Api::decode(200, body);
    read::requireObject(value);
    return value;
}

} // namespace

QCoro::Task<StoreItemsPage> StoreClient::list(QString base, qint64 after) {
    const QUrl url(base + QStringLiteral("/api/store/items?after=%1").arg(after));
    const Build build = [url](QNetworkAccessManager& net, const StoreHeaders& auth) {
        return net.get(request(url, auth));
    };
    const StoreReply reply = co_await checked(build);
    // A plain page is read as it is parsed; any other is read whole, which
    // also gives its errors.
    try {
        // A failed check throws and is swallowed below, so it leads to the full reading in the
        // same way as a page that fromText() does not take.
        checkJsonBytes(reply.body, Api::kMaxReplyValues);
        if (std::optional<StoreItemsPage> page = StoreItemsPage::fromText(reply.body))
            co_return std::move(*page);
    } catch (const std::exception&) {
    }
    co_return StoreItemsPage::fromJson(objectOf(reply.body));
}

QCoro::Task<StoreItem> StoreClient::putItem(QString base, StoreItem item) {
    const QUrl url(base + QStringLiteral("/api/store/items"));
    // Serialised once, outside the function, so a repeat after a 401 or 428 sends the same bytes.
    const QByteArray body = dumpJson(item.toJson());
    const Build build = [url, body](QNetworkAccessManager& net, const StoreHeaders& auth) {
        QNetworkRequest req = request(url, auth);
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        return net.post(req, body);
    };
    const StoreReply reply = co_await checked(build);
    // The result is the item as the node's reply describes it, which is not necessarily the one
    // passed in.
    co_return StoreItem::fromJson(objectOf(reply.body));
}

QCoro::Task<> StoreClient::deleteItem(QString base, QString id) {
    const QUrl url(base + QStringLiteral("/api/store/items/") + RoutePath::segment(id));
    const Build build = [url](QNetworkAccessManager& net, const StoreHeaders& auth) {
        return net.deleteResource(request(url, auth));
    };
    // Only the status counts here. A 404 throws StoreError like any other failure, so a caller for
    // whom a missing item is fine has to catch it.
    co_await checked(build);
}

QCoro::Task<> StoreClient::putBlob(QString base, QString itemId, QString hex, QByteArray bytes) {
    // Anything else would change the address ("../acks", "?x=1").
    if (!blobHex(hex)) throw InvalidPathError(QStringLiteral("Amprentă nevalidă: „%1”.").arg(hex));
    const QUrl url(base + QStringLiteral("/api/store/blobs/") + hex + QStringLiteral("?item=") +
                   RoutePath::component(itemId));
    // The bytes are captured by value because a repeated attempt needs them again; QByteArray
    // shares its data, so this does not duplicate the blob.
    const Build build = [url, bytes](QNetworkAccessManager& net, const StoreHeaders& auth) {
        QNetworkRequest req = request(url, auth);
        req.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/octet-stream"));
        return net.put(req, bytes);
    };
    co_await checked(build);
}

QCoro::Task<> StoreClient::ack(QString base, QStringList items, QStringList blobs) {
    // With nothing to acknowledge no request is made; one non-empty list is enough to send both.
    if (items.isEmpty() && blobs.isEmpty()) co_return;
    const QUrl url(base + QStringLiteral("/api/store/acks"));
    const QByteArray body = dumpJson(StoreAckReq{items, blobs}.toJson());
    const Build build = [url, body](QNetworkAccessManager& net, const StoreHeaders& auth) {
        QNetworkRequest req = request(url, auth);
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        return net.post(req, body);
    };
    co_await checked(build);
}

QCoro::Task<std::optional<QByteArray>> StoreClient::getBlob(QString base, QString hex,
                                                            std::function<void(double)> progress,
                                                            qint64 maxBytes) {
    if (!blobHex(hex)) {
        // Anything else would change the address ("../acks", "?x=1").
        qInfo().noquote() << "[p2p store] amprentă nevalidă:" << hex.left(80);
        co_return std::nullopt;
    }
    QPointer<StoreClient> self(this);
    StoreTicket ticket = co_await ensureTicket();
    if (!self) co_return std::nullopt;
    // A negative maxBytes means the size is unknown. With maxBytes 1000 the transfer is cut once
    // 1001 bytes have come, and a complete body of 998 is refused by the length test further down.
    const qint64 cap = maxBytes >= 0 ? maxBytes : maxBlobBytes;
    // One client for this download, closed at the end whatever happens.
    auto net = std::make_unique<QNetworkAccessManager>();
    const QUrl url(base + QStringLiteral("/api/store/blobs/") + hex);
    Timers& timers = m_session.api().timers();
    // The second round happens only after a 428 whose group list the node then took. Each round
    // has its own temporary file, digest and counters, so nothing of the first answer mixes with
    // the second.
    for (int round = 0; round < 2; ++round) {
        const StoreHeaders auth{
            {QByteArrayLiteral("Authorization"), "Bearer " + ticket.ticket.toUtf8()}};
        // The body goes to the disk as it comes, never whole into memory.
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/quorvane-blob-XXXXXX"));
        if (!file.open())
            throw Failure(QStringLiteral("Nu pot crea un fișier temporar pentru resursă."));
        std::unique_ptr<QNetworkReply> reply(net->get(request(url, auth)));
        QNetworkReply* raw = reply.get();
        bool timedOut = false;
        bool tooBig = false;
        bool diskFull = false;
        qint64 received = 0;
        Timer limit;
        // Arming again starts the wait over: a download may last many minutes as long as no gap
        // between chunks reaches 60000 ms.
        const auto arm = [&](int ms) {
            limit = timers.once(ms, [&timedOut, raw] {
                timedOut = true;
                raw->abort();
            });
        };
        arm(kTimeoutMs);
        // The head has its own limit; the body may take as long as it needs
        // while bytes keep coming, and ends when none came for a while.
        QObject::connect(
            raw, &QNetworkReply::metaDataChanged, raw, [&arm] { arm(kBlobStallMs); },
            Qt::SingleShotConnection);
        QCryptographicHash digest(QCryptographicHash::Sha256);
        QObject::connect(raw, &QNetworkReply::readyRead, raw, [&, raw] {
            // Read before the status is looked at, so that the text of an error answer is drained
            // too and does not pile up in the reply.
            const QByteArray chunk = raw->readAll();
            arm(kBlobStallMs);
            const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (tooBig || diskFull || status.toInt() != 200) return; // an error text, dropped
            const QVariant declared = raw->header(QNetworkRequest::ContentLengthHeader);
            received += chunk.size();
            // The announced length is tested as well as the bytes received. With a cap of 1000, a
            // body declared as 5000 stops at its first chunk, while one without a declared length
            // stops at the chunk that passes 1000.
            if (received > cap || (declared.isValid() && declared.toLongLong() > cap)) {
                tooBig = true;
                raw->abort();
                return;
            }
            digest.addData(chunk);
            if (file.write(chunk) != chunk.size()) {
                diskFull = true;
                raw->abort();
                return;
            }
            // Without a declared length no progress is reported. Otherwise it is a fraction: 300
            // bytes of 1200 give 0.25.
            const qint64 total = declared.isValid() ? declared.toLongLong() : 0;
            if (total > 0 && progress) progress(double(received) / double(total));
        });
        const ReplyCheck check(raw, -1, ReplyCheck::Server::storage);
        if (!raw->isFinished()) co_await qCoro(raw).waitForFinished();
        limit.reset();
        if (!self) co_return std::nullopt;
        // The three flags are read before check.finished(), where the aborts made above would
        // count as failed exchanges. An oversized body gives none, while a failed write and a
        // time-out are thrown.
        if (tooBig) {
            qInfo().noquote() << "[p2p store] resursa" << hex << "depășește mărimea anunțată";
            co_return std::nullopt;
        }
        if (diskFull) throw Failure(QStringLiteral("Nu pot scrie resursa %1 pe disc.").arg(hex));
        if (timedOut) throw TimeoutError(QStringLiteral("Resursa %1 nu a sosit la timp.").arg(hex));
        // A redirect away from the node, or a body cut short, is thrown.
        const int code = check.finished();
        if (code == 428 && round == 0) {
            const bool given = co_await giveList(base, ticket, true);
            if (!self || !given) co_return std::nullopt;
            continue;
        }
        // Unlike send(), this does not try again with a new ticket: the call gives none, and the
        // next one fetches a fresh ticket.
        if (code == 401) invalidate();
        if (code != 200) co_return std::nullopt;
        if (maxBytes >= 0 && received != maxBytes) {
            qInfo().noquote() << "[p2p store] resursa" << hex << "are" << received
                              << "octeți în loc de" << maxBytes;
            co_return std::nullopt;
        }
        // Bytes that are not the blob asked for are no copy of it: refused
        // before they are read into memory.
        if (QString::fromLatin1(digest.result().toHex()) != hex) {
            qInfo().noquote() << "[p2p store] resursa" << hex
                              << "primită nu se potrivește cu amprenta ei";
            co_return std::nullopt;
        }
        // After the writes the position is at the end of the file; without the seek readAll()
        // would return nothing.
        if (!file.flush() || !file.seek(0))
            throw Failure(QStringLiteral("Nu pot citi resursa %1 de pe disc.").arg(hex));
        co_return file.readAll();
    }
    co_return std::nullopt;
}

} // namespace quorvane
