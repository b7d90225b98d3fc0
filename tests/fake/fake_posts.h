#pragma once

#include "fake_accounts.h"
#include "fake_server.h"

#include <QHash>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorvane::fake {

// The storage side of posts on the same loopback server: the node list and
// storage tickets of the main server ("/api/storage/…"), and the storage
// server's public posts ("/api/posts", paged by "before"), file uploads
// ("/api/files", multipart) and stored files ("/files/<hash>").
class FakePosts final {
public:
    FakePosts(FakeServer& server, FakeAccounts& accounts);

    struct Upload {
        QString filename;
        QByteArray contentType;
        QByteArray bytes;
    };

    // None: the server itself is the one node; an empty list: no node known.
    std::optional<QStringList> nodes;
    int pageSize = 20;
    std::vector<Json> posts;          // public posts, newest first
    QHash<QString, QByteArray> files; // "sha256:<hex>" → bytes
    QList<Upload> uploads;
    int ticketsIssued = 0;

    // A public post as the server keeps it, by the given author uid.
    Json& addPost(const QString& id, const QString& authorUid, const QString& createdAt);
    // The uid a storage ticket was issued to.
    std::optional<QString> ticketUser(const Request& request) const;

private:
    void install(FakeServer& server);

    FakeServer& m_server;
    FakeAccounts& m_accounts;
    QHash<QString, QString> m_tickets; // ticket → uid
};

} // namespace quorvane::fake
