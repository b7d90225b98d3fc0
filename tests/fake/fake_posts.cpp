#include "fake_posts.h"

#include <QCryptographicHash>
#include <QUuid>

namespace quorvane::fake {

namespace {

struct Part {
    QByteArray name, filename, contentType, body;
};

// The parts of a multipart/form-data body.
QList<Part> multipart(const Request& r) {
    QList<Part> parts;
    const QByteArray type = r.header("content-type");
    const int at = type.indexOf("boundary=");
    if (at < 0) return parts;
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = r.body.indexOf(delimiter);
    while (pos >= 0) {
        qsizetype start = pos + delimiter.size();
        if (r.body.mid(start, 2) == "--") break;
        start += 2; // CRLF
        const qsizetype headEnd = r.body.indexOf("\r\n\r\n", start);
        if (headEnd < 0) break;
        const qsizetype next = r.body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0) break;
        Part part;
        for (const QByteArray& line : r.body.mid(start, headEnd - start).split('\n')) {
            const QByteArray l = line.trimmed();
            if (l.toLower().startsWith("content-type:")) part.contentType = l.mid(13).trimmed();
            if (l.toLower().startsWith("content-disposition:")) {
                auto field = [&](const QByteArray& key) {
                    const int k = l.indexOf(key + "=\"");
                    if (k < 0) return QByteArray();
                    const int s = k + key.size() + 2;
                    return l.mid(s, l.indexOf('"', s) - s);
                };
                part.name = field("name");
                part.filename = field("filename");
            }
        }
        part.body = r.body.mid(headEnd + 4, next - headEnd - 4);
        parts << part;
        pos = next + 2;
    }
    return parts;
}

} // namespace

FakePosts::FakePosts(FakeServer& server, FakeAccounts& accounts)
    : m_server(server), m_accounts(accounts) {
    install(server);
}

Json& FakePosts::addPost(const QString& id, const QString& authorUid, const QString& createdAt) {
    posts.push_back(
        Json{{"schema", 1},
             {"id", id.toStdString()},
             {"format", "article"},
             {"author", {{"uid", authorUid.toStdString()}, {"name", authorUid.toStdString()}}},
             {"createdAt", createdAt.toStdString()},
             {"visibility", {{"type", "public"}}},
             {"blocks", Json::array()}});
    return posts.back();
}

std::optional<QString> FakePosts::ticketUser(const Request& request) const {
    const auto bearer = request.bearer();
    if (!bearer || !m_tickets.contains(*bearer)) return std::nullopt;
    return m_tickets.value(*bearer);
}

void FakePosts::install(FakeServer& server) {
    server.route("GET", "/api/storage/nodes", [this](Request&) {
        const QStringList list = nodes.value_or(QStringList{m_server.url()});
        Json urls = Json::array();
        for (const QString& u : list)
            urls.push_back(u.toStdString());
        return Reply::json({{"urls", urls}});
    });
    server.route("GET", "/api/storage/ticket", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        const QString ticket = "tk-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_tickets.insert(ticket, u->uid);
        ++ticketsIssued;
        Json urls = Json::array();
        for (const QString& n : nodes.value_or(QStringList{m_server.url()}))
            urls.push_back(n.toStdString());
        return Reply::json({{"ticket", ticket.toStdString()},
                            {"expiresAt", "2999-01-01T00:00:00Z"},
                            {"urls", urls}});
    });

    server.route("GET", "/api/posts", [this](Request& r) {
        std::size_t from = 0;
        if (const auto before = r.queryValue("before")) {
            from = posts.size();
            for (std::size_t i = 0; i < posts.size(); ++i)
                if (QString::fromStdString(posts[i].value("id", "")) == *before) from = i + 1;
        }
        Json items = Json::array();
        std::size_t i = from;
        for (; i < posts.size() && int(items.size()) < pageSize; ++i)
            items.push_back(posts[i]);
        Json page{{"items", items}};
        if (i < posts.size() && !items.empty()) page["next"] = items.back()["id"];
        return Reply::json(page);
    });
    server.route("POST", "/api/posts", [this](Request& r) {
        const auto uid = ticketUser(r);
        if (!uid) return Reply::error(401, QStringLiteral("Bilet de storage nevalid."));
        Json post = r.json();
        if (!post.is_object()) return Reply::error(400, QStringLiteral("Postare nevalidă."));
        post["author"]["uid"] = uid->toStdString();
        posts.insert(posts.begin(), post);
        return Reply::json(post, 201);
    });
    server.route("DELETE", "/api/posts/:id", [this](Request& r) {
        const auto uid = ticketUser(r);
        if (!uid) return Reply::error(401, QStringLiteral("Bilet de storage nevalid."));
        const QString id = r.param("id");
        for (auto it = posts.begin(); it != posts.end(); ++it) {
            if (QString::fromStdString(it->value("id", "")) != id) continue;
            if (QString::fromStdString((*it)["author"].value("uid", "")) != *uid)
                return Reply::error(403, QStringLiteral("Doar autorul poate șterge postarea."));
            posts.erase(it);
            return Reply::empty();
        }
        return Reply::error(404, QStringLiteral("Postarea nu există."));
    });

    server.route("POST", "/api/files", [this](Request& r) {
        if (!ticketUser(r)) return Reply::error(401, QStringLiteral("Bilet de storage nevalid."));
        for (const Part& part : multipart(r)) {
            if (part.name != "file") continue;
            uploads << Upload{QString::fromUtf8(part.filename), part.contentType, part.body};
            const QString hash =
                "sha256:" +
                QString::fromLatin1(
                    QCryptographicHash::hash(part.body, QCryptographicHash::Sha256).toHex());
            files.insert(hash, part.body);
            return Reply::json({{"hash", hash.toStdString()},
                                {"mime", part.contentType.toStdString()},
                                {"size", part.body.size()},
                                {"url", ("/files/" + hash).toStdString()}});
        }
        return Reply::error(400, QStringLiteral("Lipsește fișierul."));
    });
    server.route("GET", "/files/:hash", [this](Request& r) {
        const QString hash = r.param("hash");
        if (!files.contains(hash)) return Reply::error(404, QStringLiteral("Fișierul nu există."));
        return Reply::raw(200, files.value(hash), "application/octet-stream");
    });
}

} // namespace quorvane::fake
