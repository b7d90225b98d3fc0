/*
 * Serves an in-memory store of posts and files on the storage node's server, with its contents
 * open in the object's fields. The constructor registers the routes, whose handlers capture this
 * object, so it has to outlive the node's request handling. Posts form one list, newest first:
 * creating inserts at the front, paging walks towards the back, and the id of a page's last item
 * is the cursor for the next. Changing anything requires a user resolved from the storage ticket,
 * while the two reading routes ask for none.
 */
#include "fake_posts.h"

namespace quorvane::fake {

namespace {

struct Part {
    QByteArray name, filename, contentType, body;
};

// The parts of a multipart/form-data body.
QList<Part> multipart(const Request& r) {
    // Cuts the body at each delimiter. A part counts only if its head ends in a blank line and
    // another delimiter follows, so a body cut off midway yields just the parts completed before
    // the cut.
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
        // The closing delimiter carries two more dashes, which ends the list.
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
        // Skips the 4 bytes of the blank line and stops before the line break that belongs to the
        // delimiter. With headEnd 50 and next 57, the content is the 3 bytes from 54.
        part.body = r.body.mid(headEnd + 4, next - headEnd - 4);
        parts << part;
        pos = next + 2;
    }
    return parts;
}

} // namespace

FakePosts::FakePosts(FakeStorage& storage) : m_storage(storage) {
    install(storage.node);
}

// Appends at the old end of the list, so add posts from newest to oldest. The returned reference
// may become invalid with the next insertion or removal in posts.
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

void FakePosts::install(FakeServer& node) {
    node.route("GET", "/api/posts", [this](Request& r) {
        std::size_t from = 0;
        if (const auto before = r.queryValue("before")) {
            // An unknown cursor leaves from at the end and gives an empty last page. With 45 posts
            // and a page size of 20, the pages start at 0, 20 and 40, and the third has no next.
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
    node.route("POST", "/api/posts", [this](Request& r) {
        const auto uid = m_storage.ticketUser(r);
        if (!uid) return FakeStorage::badTicket();
        Json post = r.json();
        if (!post.is_object()) return Reply::error(400, QStringLiteral("Postare nevalidă."));
        // The ticket decides the author's uid, whatever the body carries.
        post["author"]["uid"] = uid->toStdString();
        posts.insert(posts.begin(), post);
        return Reply::json(post, 201);
    });
    node.route("DELETE", "/api/posts/:id", [this](Request& r) {
        const auto uid = m_storage.ticketUser(r);
        if (!uid) return FakeStorage::badTicket();
        const QString id = r.param("id");
        for (auto it = posts.begin(); it != posts.end(); ++it) {
            if (QString::fromStdString(it->value("id", "")) != id) continue;
            if (QString::fromStdString((*it)["author"].value("uid", "")) != *uid)
                return Reply::error(403, QStringLiteral("Doar autorul poate șterge postarea."));
            // Erasing invalidates the iterator, so the handler returns at once.
            posts.erase(it);
            return Reply::empty();
        }
        return Reply::error(404, QStringLiteral("Postarea nu există."));
    });

    node.route("POST", "/api/files", [this](Request& r) {
        if (!m_storage.ticketUser(r)) return FakeStorage::badTicket();
        for (const Part& part : multipart(r)) {
            if (part.name != "file") continue;
            // Only the first part named file is taken. Sending the same bytes twice logs two
            // uploads but leaves one entry in files.
            uploads << Upload{QString::fromUtf8(part.filename), part.contentType, part.body};
            const QString hash = FakeStorage::hashOf(part.body);
            files.insert(hash, part.body);
            return Reply::json({{"hash", hash.toStdString()},
                                {"mime", part.contentType.toStdString()},
                                {"size", part.body.size()},
                                {"url", ("/files/" + hash).toStdString()}});
        }
        return Reply::error(400, QStringLiteral("Lipsește fișierul."));
    });
    node.route("GET", "/files/:hash", [this](Request& r) {
        const QString hash = r.param("hash");
        if (!files.contains(hash)) return Reply::error(404, QStringLiteral("Fișierul nu există."));
        return Reply::raw(200, files.value(hash), "application/octet-stream");
    });
}

} // namespace quorvane::fake
