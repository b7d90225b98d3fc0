#include "fake_storage.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace quorvane::fake {

FakeStorage::FakeStorage(FakeServer& server, FakeAccounts& accounts) : m_accounts(accounts) {
    node.listen();
    server.route("GET", "/api/storage/nodes", [this](Request&) {
        return Reply::json({{"urls", urlsJson()}});
    });
    server.route("GET", "/api/storage/ticket", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        const QString ticket = QStringLiteral("st-%1-%2").arg(u->uid).arg(++m_ticketCount);
        m_tickets.insert(ticket, u->uid);
        const QString expires =
            QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODateWithMs);
        return Reply::json({{"ticket", ticket.toStdString()},
                            {"expiresAt", expires.toStdString()},
                            {"urls", urlsJson()}});
    });
}

Json FakeStorage::urlsJson() const {
    Json out = Json::array();
    for (const QString& u : urls.value_or(QStringList{node.url()}))
        out.push_back(u.toStdString());
    return out;
}

std::optional<QString> FakeStorage::ticketUser(const Request& request) const {
    const auto ticket = request.bearer();
    if (!ticket || !m_tickets.contains(*ticket)) return std::nullopt;
    return m_tickets.value(*ticket);
}

QString FakeStorage::hashOf(const QByteArray& bytes) {
    return "sha256:" +
           QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

Reply FakeStorage::badTicket() {
    return Reply::error(401, QStringLiteral("Tichet de storage nevalid."));
}

} // namespace quorvane::fake
