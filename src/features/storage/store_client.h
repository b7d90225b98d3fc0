#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace quorvane {

class Session;

// A finished answer of a storage node.
struct StoreResponse {
    int status = 0;
    QByteArray body;
};

using StoreHeaders = QList<QPair<QByteArray, QByteArray>>;

// The storage nodes' addresses and the ticket that authorises requests to them.
class StoreClient final : public QObject {
    Q_OBJECT
public:
    explicit StoreClient(Session& session, QObject* parent = nullptr);
    ~StoreClient() override;

    // Starts one request with the given authorisation headers; the reply is
    // owned by the caller of send, which deletes it.
    using Build =
        std::function<QNetworkReply*(QNetworkAccessManager& net, const StoreHeaders& auth)>;

    static constexpr int kTimeoutMs = 20000;

    // The known node addresses; asks the platform server once when none is
    // known. Never fails; the list may be empty.
    QCoro::Task<QStringList> urls();
    // The first known node; never makes a request.
    std::optional<QString> base() const;
    // Sends one node request with the ticket; a refused ticket (401) is
    // renewed and the request made once more. Time-outs and transport
    // failures are thrown; any status is returned.
    QCoro::Task<StoreResponse> send(Build build, int timeoutMs = kTimeoutMs);

    const QStringList& nodes() const { return m_nodes; }
    std::optional<QString> ticket() const { return m_ticket; }
    void invalidate();
    void reset();

private:
    QCoro::Task<QString> ensureTicket();
    QCoro::Task<StoreResponse> attempt(const Build& build, QString ticket, int timeoutMs);
    static QStringList clean(const QStringList& urls);

    Session& m_session;
    QNetworkAccessManager* m_net;
    QStringList m_nodes;
    std::optional<QString> m_ticket;
    qint64 m_renewAtMs = 0;
};

} // namespace quorvane
