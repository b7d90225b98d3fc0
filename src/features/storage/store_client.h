#pragma once

#include "core/api.h"
#include "core/failure.h"
#include "store_records.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QUrl>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace quorvane {

class Session;

// Header name and value pairs of a node request.
using StoreHeaders = QList<QPair<QByteArray, QByteArray>>;

// A node's complete answer, whatever its status.
struct StoreReply {
    int status = 0;
    StoreHeaders headers; // lower-case names
    QByteArray body;
    QUrl url; // the address asked
};

// A node request answered with a status outside 200-299.
class StoreError final : public Failure {
public:
    StoreError(int status, QString body);
    int status() const { return m_status; }
    const QString& body() const { return m_body; }

private:
    int m_status;
    QString m_body;
};

// One ticket request shared by every caller waiting for a ticket.
class StorePending final : public QObject {
    Q_OBJECT
public:
    bool done = false;
    std::optional<StoreTicket> ticket;
    std::exception_ptr error;
signals:
    void finished();
};

// The storage nodes' addresses and the ticket that authorises requests to them.
class StoreClient final : public QObject {
    Q_OBJECT
public:
    // Starts one node request with the given authorisation headers. Called
    // again, with fresh headers, when the request has to be repeated.
    using Build =
        std::function<QNetworkReply*(QNetworkAccessManager& net, const StoreHeaders& auth)>;

    explicit StoreClient(Session& session, QObject* parent = nullptr);
    ~StoreClient() override;

    const QStringList& nodes() const { return m_nodes; }
    std::optional<QString> ticket() const {
        return m_current ? std::optional<QString>(m_current->ticket) : std::nullopt;
    }
    void reset();
    // Drops the ticket; the next request fetches a new one.
    void invalidate();

    // The nodes' base addresses (no trailing "/"); asks the server while none
    // is known. Never fails: the list may be empty.
    QCoro::Task<QStringList> urls();
    // The first known node; never makes a request.
    std::optional<QString> base() const;
    // Sends a node request with the ticket, waiting at most timeoutMs for each
    // attempt; a refused ticket (401) is renewed and the request built once
    // more. Returns the last reply whatever its status. A reply beyond
    // maxBytes, or one whose exchange failed (a body cut short), is thrown.
    QCoro::Task<StoreReply> send(Build build, std::optional<int> timeoutMs = std::nullopt,
                                 qint64 maxBytes = Api::kMaxReplyBytes);

    // A node request carrying the authorisation headers, with no transfer
    // limit of its own: send's time-out covers the exchange.
    static QNetworkRequest request(const QUrl& url, const StoreHeaders& auth);
    // The message of an error reply: its "message", or "Eroare <status>".
    static QString errorMessage(int status, const QByteArray& body);

    // The sync store's node requests; all but getBlob throw StoreError for a
    // status outside 200-299.
    QCoro::Task<StoreItemsPage> list(QString base, qint64 after);
    QCoro::Task<StoreItem> putItem(QString base, StoreItem item);
    QCoro::Task<> deleteItem(QString base, QString id);
    QCoro::Task<> putBlob(QString base, QString itemId, QString hex, QByteArray bytes);
    QCoro::Task<> ack(QString base, QStringList items, QStringList blobs);
    // The blob's bytes, or none when the node does not have it now or sends
    // bytes of another digest. The head has a time-out, the body a limit on
    // how long no byte comes (kBlobStallMs). The body goes to a temporary file as
    // it arrives, up to maxBytes (the reference's size; maxBlobBytes when
    // unknown): a longer one is cut off and gives none, and so does one of
    // another length than a known size. Connection failures and redirects
    // away from the node are thrown.
    QCoro::Task<std::optional<QByteArray>>
    getBlob(QString base, QString hex, std::function<void(double)> progress, qint64 maxBytes = -1);

    bool shortTickets() const { return m_short; }
    // The most a file of unknown size may take (tests lower it).
    qint64 maxBlobBytes = kMaxBlobBytes;

    static constexpr int kTimeoutMs = 20000;
    static constexpr int kBlobStallMs = 60000;
    static constexpr qint64 kRenewBeforeMs = 120000;
    // The most a file of unknown size may take: a blob, or a document's bytes.
    static constexpr qint64 kMaxBlobBytes = 512LL * 1024 * 1024;

private:
    QCoro::Task<StoreTicket> ensureTicket();
    QCoro::Task<> runFetch(std::shared_ptr<StorePending> pending, quint64 generation);
    QCoro::Task<StoreTicket> fetch(quint64 generation);
    QCoro::Task<StoreTicket> ask();
    QCoro::Task<bool> giveList(QString node, StoreTicket ticket, bool asked = false);
    QCoro::Task<StoreReply> attempt(const Build& build, const QString& ticket, int timeoutMs,
                                    qint64 maxBytes = Api::kMaxReplyBytes);
    QCoro::Task<StoreReply> checked(Build build);
    QStringList clean(const QStringList& addresses) const;
    static std::optional<QString> baseOf(const QUrl& url);

    Session& m_session;
    QNetworkAccessManager* m_net;
    QStringList m_nodes;
    std::optional<StoreTicket> m_current;
    std::shared_ptr<StorePending> m_pending;
    QHash<QString, QString> m_given; // node → groupsId it accepted
    bool m_short = true;
    std::optional<qint64> m_renewAtMs; // on the session's clock
    quint64 m_generation = 0;
};

} // namespace quorvane
