#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;

namespace quorvane {

class Session;

// Header name and value pairs of a node request.
using StoreHeaders = QList<QPair<QByteArray, QByteArray>>;

// A node's complete answer, whatever its status.
struct StoreReply {
    int status = 0;
    StoreHeaders headers; // lower-case names
    QByteArray body;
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
    std::optional<QString> ticket() const { return m_ticket; }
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
    // more. Returns the last reply whatever its status.
    QCoro::Task<StoreReply> send(Build build, std::optional<int> timeoutMs = std::nullopt);

    // A node request carrying the authorisation headers, with no transfer
    // limit of its own: send's time-out covers the exchange.
    static QNetworkRequest request(const QUrl& url, const StoreHeaders& auth);
    // The message of an error reply: its "message", or "Eroare <status>".
    static QString errorMessage(int status, const QByteArray& body);

    static constexpr int kTimeoutMs = 20000;
    static constexpr qint64 kRenewBeforeMs = 120000;

private:
    QCoro::Task<QString> ensureTicket();
    QCoro::Task<StoreReply> attempt(const Build& build, const QString& ticket, int timeoutMs);
    QStringList clean(const QStringList& addresses) const;

    Session& m_session;
    QNetworkAccessManager* m_net;
    QStringList m_nodes;
    std::optional<QString> m_ticket;
    std::optional<qint64> m_renewAtMs; // on the session's clock
    quint64 m_generation = 0;
};

} // namespace quorvane
