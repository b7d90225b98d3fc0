/*
 * Runs two storage nodes, each with a Store of its own, and adds to the main server the routes
 * that name the nodes and issue tickets. Issued tickets are shared by both nodes, while items,
 * blobs, call counts and received group lists belong to one Store. The item, blob and ack routes
 * pass refuse() first, which gives either the reply to send or leave to go on with a known ticket.
 * Item writes and deletions take a new number at the end of the sequence, which clients then read
 * page by page. The hostile helpers only build replies and touch none of this state.
 */
#include "fake_storage.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QWebSocket>
#include <algorithm>

namespace quorvane::fake {

FakeStorage::FakeStorage(FakeServer& server, FakeAccounts& accounts) : m_accounts(accounts) {
    node.listen();
    node2.listen();
    node.setKeepAlive(true);
    node2.setKeepAlive(true);
    installStore(node, store);
    installStore(node2, store2);
    // The hub passes a writer's hint on, as the signal to pull, to the
    // recipients it names: the group's other members, or the listed users.
    auto previous = server.onSocketMessage;
    // The handler set before is kept in the closure and runs first, so areas installed earlier
    // still see their messages. A plain assignment made later would cut the forwarding off.
    server.onSocketMessage = [this, previous, &server](QWebSocket* ws, const Json& message) {
        if (previous) previous(ws, message);
        forwardHint(server, ws, message);
    };
    server.route("GET", "/api/storage/nodes", [this](Request&) {
        return Reply::json({{"urls", urlsJson()}});
    });
    server.route("GET", "/api/storage/ticket", [this](Request& r) {
        FakeUser* u = m_accounts.userOf(r);
        if (!u) return FakeAccounts::unauthorized();
        // The counter makes tickets differ even for one user: uid "u1" asking twice gets "st-u1-1"
        // and "st-u1-2", if nobody asked in between, and both stay valid.
        const QString ticket = QStringLiteral("st-%1-%2").arg(u->uid).arg(++m_ticketCount);
        m_tickets.insert(ticket, u->uid);
        // The time is only told to the client. The nodes go by m_tickets alone, so a ticket past
        // it is still taken until revokeTickets().
        const QString expires =
            ticketSeconds > 0
                ? QDateTime::currentDateTimeUtc().addSecs(ticketSeconds).toString(Qt::ISODateWithMs)
                : QString();
        Json out{{"ticket", ticket.toStdString()},
                 {"expiresAt", expires.toStdString()},
                 {"urls", urlsJson()}};
        if (shortTickets && r.queryValue(QStringLiteral("short")) == QStringLiteral("true")) {
            m_shortIssued.insert(ticket);
            const QStringList groups = groupsOf ? groupsOf(u->uid) : QStringList{};
            out["groups"] = ("g:" + groups.join(',')).toStdString();
            // The id is derived from the joined text, so an equal list in the same order gives an
            // equal id.
            out["groupsId"] = QStringLiteral("gl-%1").arg(qHash(groups.join(','))).toStdString();
        }
        return Reply::json(out);
    });
}

// Both ends are resolved through the token each socket was opened with; a sender without a known
// user is ignored. A "groupId" text decides the recipients through membersOf, and nobody is told
// while that is unset.
void FakeStorage::forwardHint(FakeServer& server, QWebSocket* from, const Json& message) {
    if (!message.is_object() || message.value("type", std::string()) != "groupNotify") return;
    const auto origins = server.socketOrigin();
    const auto uidOf = [&](QWebSocket* ws) -> std::optional<QString> {
        const auto it = origins.constFind(ws);
        if (it == origins.cend()) return std::nullopt;
        const FakeUser* u = m_accounts.userOfToken(it->queryValue("token").value_or(QString()));
        return u ? std::optional<QString>(u->uid) : std::nullopt;
    };
    const std::optional<QString> sender = uidOf(from);
    if (!sender) return;
    QStringList recipients;
    Json changed{{"type", "groupChanged"}, {"what", "store"}};
    if (message.contains("groupId") && message["groupId"].is_string()) {
        changed["groupId"] = message["groupId"];
        if (membersOf) recipients = membersOf(read::text(message, "groupId"));
    } else {
        try {
            // A "to" that cannot be read leaves the recipients empty, so the hint reaches nobody
            // and the exception stays out of the socket handler.
            recipients = read::texts(message, "to");
        } catch (const std::exception&) {
        }
    }
    // Removal is by uid, so the sender's other connections get no signal either. With "to" naming
    // u1 and u2 and u1 sending, only the sockets of u2 are told.
    recipients.removeAll(*sender);
    const QString text = QString::fromStdString(changed.dump());
    for (auto it = origins.cbegin(); it != origins.cend(); ++it)
        if (const auto uid = uidOf(it.key()); uid && recipients.contains(*uid))
            it.key()->sendTextMessage(text);
}

void FakeStorage::fault(Store& s, const QString& route, int call, Reply reply) {
    s.faults.insert(route + '#' + QString::number(call), std::move(reply));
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

// The call is counted before anything else, so forced and refused calls use up numbers too. Then
// the first that applies wins: the knob, the fault for this very call, the fault for every call,
// the ticket check, the group list check. Without a reply the ticket is known, which is why the
// handlers may dereference ticketUser() unchecked.
std::optional<Reply> FakeStorage::refuse(const Request& request, Store& s, const QString& route) {
    const int call = ++s.calls[route];
    if (s.knob)
        if (auto forced = s.knob(route, call, request)) return forced;
    if (auto it = s.faults.constFind(route + '#' + QString::number(call)); it != s.faults.cend())
        return *it;
    // Counting starts at 1, so "#0" can't collide with a real call. With both "#0" and "#2" set,
    // the second call gets the "#2" reply.
    if (auto it = s.faults.constFind(route + "#0"); it != s.faults.cend()) return *it;
    const auto ticket = request.bearer();
    if (!ticket || !m_tickets.contains(*ticket)) return badTicket();
    if (m_shortIssued.contains(*ticket) && !s.listGiven.contains(*ticket))
        return Reply::error(428, QStringLiteral("Lista de grupuri lipsește."));
    return std::nullopt;
}

void FakeStorage::installStore(FakeServer& server, Store& s) {
    // Stays outside refuse(), whose 428 would otherwise turn away the very request that brings the
    // missing list. Only the "g:" prefix is checked, and the list is noted for this node alone, so
    // the other one asks for its own.
    server.route("POST", "/api/ticket/groups", [this, &s](Request& r) {
        if (!s.takesGroupLists) return Reply::error(404, QStringLiteral("Nu există."));
        const auto ticket = r.bearer();
        if (!ticket || !m_tickets.contains(*ticket)) return badTicket();
        if (!r.body.startsWith("g:")) return Reply::error(400, QStringLiteral("Listă greșită."));
        s.listGiven.insert(*ticket);
        return Reply::empty(204);
    });
    server.route("GET", "/api/store/items", [this, &s](Request& r) {
        if (auto no = refuse(r, s, QStringLiteral("GET /api/store/items"))) return *no;
        const QString uid = *ticketUser(r);
        const qint64 after = r.queryValue(QStringLiteral("after")).value_or("0").toLongLong();
        Json items = Json::array();
        qint64 next = after;
        // Items for others are passed over, so "next" moves past them too.
        for (const Json& item : s.items) {
            // Tested before "next" moves, so an item that no longer fits is left for the following
            // page. With a page size of 2 and items 1 to 4, where 2 is for others, the first page
            // holds 1 and 3 with "next" 3, and the second starts at 4.
            if (int(items.size()) >= s.pageSize) break;
            const qint64 seq = item.value("seq", qint64(0));
            if (seq <= after) continue;
            next = seq;
            if (!read::texts(item, "to").contains(uid)) continue;
            Json listed = item;
            // Whether the node holds each file is told as it is now.
            if (listed.contains("blobs") && listed["blobs"].is_array())
                for (Json& b : listed["blobs"])
                    if (b.is_object())
                        b["available"] = s.blobs.contains(read::text(b, "hash").mid(7));
            items.push_back(listed);
        }
        return Reply::json({{"items", items}, {"next", next}});
    });
    server.route("POST", "/api/store/items", [this, &s](Request& r) {
        if (auto no = refuse(r, s, QStringLiteral("POST /api/store/items"))) return *no;
        Json item = r.json();
        if (!item.is_object() || !item.contains("id") || !item["id"].is_string())
            return Reply::error(400, QStringLiteral("Element greșit."));
        item["author"] = ticketUser(r)->toStdString();
        // Numbered only after the checks, so a rejected item uses up no number. Erasing the old
        // version and appending keeps the items sorted by "seq", which the paging above relies on.
        item["seq"] = ++s.seq;
        if (item.contains("blobs") && item["blobs"].is_array())
            for (Json& b : item["blobs"]) {
                const QString hash = read::text(b, "hash");
                // Blobs are keyed by bare hex, so the seven characters of "sha256:" are cut off
                // first.
                b["available"] = s.blobs.contains(hash.mid(7));
            }
        // Upsert by id: the new version moves to the end of the sequence.
        std::erase_if(s.items, [&](const Json& old) { return old["id"] == item["id"]; });
        s.items.push_back(item);
        return Reply::json(item, 201);
    });
    server.route("DELETE", "/api/store/items/:id", [this, &s](Request& r) {
        // The route name leaves out the id, so calls and faults are counted over all deletions
        // together.
        if (auto no = refuse(r, s, QStringLiteral("DELETE /api/store/items"))) return *no;
        const QString uid = *ticketUser(r);
        const std::string id = r.param(QStringLiteral("id")).toStdString();
        auto it = std::find_if(s.items.begin(), s.items.end(), [&](const Json& item) {
            // Markers of deleted items don't match, so deleting the same id twice gives 404.
            return item["id"] == id && item.value("kind", std::string()) != "gone";
        });
        if (it == s.items.end()) return Reply::error(404, QStringLiteral("Nu există."));
        if (qs(it->value("author", std::string())) != uid)
            return Reply::error(403, QStringLiteral("Nu e al tău."));
        // The marker takes a fresh number so that readers already past the item learn of its end:
        // item 3 deleted when the sequence stands at 7 becomes marker 8, which a reader with
        // "after" 7 receives. It is filled before the erase, which invalidates the iterator.
        Json gone{{"id", id}, {"kind", "gone"}};
        if (it->contains("groupId")) gone["groupId"] = (*it)["groupId"];
        gone["to"] = (*it)["to"];
        gone["author"] = uid.toStdString();
        gone["seq"] = ++s.seq;
        gone["body"] = Json{{"id", id}};
        gone["blobs"] = Json::array();
        s.items.erase(it);
        s.items.push_back(gone);
        return Reply::empty(204);
    });
    server.route("PUT", "/api/store/blobs/:hex", [this, &s](Request& r) {
        if (auto no = refuse(r, s, QStringLiteral("PUT /api/store/blobs"))) return *no;
        const QString hex = r.param(QStringLiteral("hex"));
        // The digest is in lower-case hex, so a path with upper-case digits is refused even when
        // the bytes are right.
        if (hashOf(r.body) != "sha256:" + hex)
            return Reply::error(400, QStringLiteral("Conținutul nu se potrivește."));
        s.blobs.insert(hex, r.body);
        return Reply::empty(204);
    });
    server.route("GET", "/api/store/blobs/:hex", [this, &s](Request& r) {
        if (auto no = refuse(r, s, QStringLiteral("GET /api/store/blobs"))) return *no;
        const QString hex = r.param(QStringLiteral("hex"));
        if (!s.blobs.contains(hex)) return Reply::error(404, QStringLiteral("Nu există."));
        return Reply::raw(200, s.blobs.value(hex), "application/octet-stream");
    });
    server.route("POST", "/api/store/acks", [this, &s](Request& r) {
        if (auto no = refuse(r, s, QStringLiteral("POST /api/store/acks"))) return *no;
        const Json body = r.json();
        // Acknowledgements pile up in order of arrival, and repeated ones are kept, so a test can
        // count them.
        QStringList& acked = s.acks[*ticketUser(r)];
        acked << read::texts(body, "items") << read::texts(body, "blobs");
        return Reply::empty(204);
    });
}

namespace hostile {

Reply oversized(const Json& value, qint64 bytes) {
    QByteArray body = dumpJson(value);
    // Blanks after a JSON value are legal, so the body still parses. One that already has the
    // wanted size is left as it is.
    body += QByteArray(std::max<qint64>(0, bytes - body.size()), ' ');
    return Reply::raw(200, body, "application/json");
}

// The value must be an object, since its closing brace is cut and written anew. An empty one with
// 3 values becomes {"pad":[0,0,0]}; the comma is added only when other members come before.
Reply crowded(Json value, qint64 values) {
    QByteArray body = dumpJson(value);
    body.chop(1); // the closing brace
    body += QByteArray(body.endsWith('{') ? "" : ",") + "\"pad\":[0" +
            QByteArray(",0").repeated(values - 1) + "]}";
    return Reply::raw(200, body, "application/json");
}

Reply cut(const Json& value) {
    Reply r = Reply::raw(200, dumpJson(value), "application/json");
    // Taken before the padding, so the cut falls right after the value: for 20 bytes of JSON, 4116
    // are announced and 20 sent.
    r.cutAfter = int(r.body.size());
    r.body += QByteArray(4096, ' ');
    return r;
}

Reply endless(int status) {
    Reply r = Reply::raw(status, QByteArray(64 * 1024, 'x'), "application/octet-stream");
    r.endless = true;
    return r;
}

} // namespace hostile

} // namespace quorvane::fake
