/*
 * Plays the server side of live rooms over web sockets: joining, chat, likes, the stage with its
 * speakers, moderation and the relay tree. Messages enter through the server's socket hook and go
 * to onMessage(), which handles them itself or hands them to onModeration(), onStage() and finally
 * the room's tree server. m_members holds who is in which live, m_nodes maps node ids to sockets,
 * and each room keeps its own stage, requests and tree. A join has to come first, since other
 * messages from an unknown socket are dropped, and onGone() is the common way out that undoes what
 * a join set up.
 */
#include "fake_live.h"

#include "core/timers.h"
#include "fake_accounts.h"
#include "fake_channels.h"
#include "fake_lives.h"
#include "fake_server.h"

#include <QWebSocket>
#include <algorithm>

namespace quorvane::fake {

namespace {

void write(QWebSocket* ws, const Json& message) {
    // A missing or closed socket is passed over silently, so callers may write to members who are
    // just leaving.
    if (ws && ws->state() == QAbstractSocket::ConnectedState)
        ws->sendTextMessage(QString::fromStdString(message.dump()));
}

QString textOf(const Json& m, const char* key) {
    const auto it = m.find(key);
    return it != m.end() && it->is_string() ? qs(it->get<std::string>()) : QString();
}

// Takes any JSON number, so 7 and 7.0 name the same user. No value means the field is missing or
// not a number, which differs from a given id of 0.
std::optional<qint64> userIdOf(const Json& m) {
    const auto it = m.find("userId");
    if (it == m.end() || !it->is_number()) return std::nullopt;
    return qint64(it->get<double>());
}

} // namespace

FakeLive::FakeLive(FakeServer& server, FakeAccounts& accounts, FakeLives& lives,
                   FakeChannels& channels)
    : m_server(server), m_accounts(accounts), m_lives(lives), m_channels(channels) {
    // The hook holds one handler, so the one already there is kept and called first; without this,
    // other parts listening on the same server would go deaf. The new handler uses this object,
    // which must live as long as the server can call it.
    auto previous = m_server.onSocketMessage;
    m_server.onSocketMessage = [this, previous](QWebSocket* ws, const Json& message) {
        if (previous) previous(ws, message);
        onMessage(ws, message);
    };
}

// Looks only, unlike roomOf(): a live that nobody has opened a room for gives null and no room is
// made.
const sim::TreeServer* FakeLive::tree(const QString& liveId) const {
    const auto it = m_rooms.find(liveId);
    return it == m_rooms.end() ? nullptr : it->second.tree.get();
}

// Finds the room or makes it on first use, with its own tree server that sends through sendTo().
// Title, creator and video slots are copied from the listing at that moment, so later changes to
// the listing do not reach an existing room.
FakeLive::Room& FakeLive::roomOf(const QString& liveId) {
    auto it = m_rooms.find(liveId);
    if (it != m_rooms.end()) return it->second;
    Room& room = m_rooms[liveId];
    room.liveId = liveId;
    room.tree = std::make_unique<sim::TreeServer>(
        [this](const QString& to, const Json& m) { sendTo(to, m); },
        timers ? *timers : Timers::system());
    for (const Json& live : m_lives.lives) {
        if (textOf(live, "id") != liveId) continue;
        const auto guests = live.find("maxVideoGuests");
        if (guests != live.end() && guests->is_number())
            room.videoSlots = std::max(0, int(guests->get<double>()));
        const Json creator = live.value("creator", Json::object());
        room.live = Json{{"id", ss(liveId)},
                         {"title", live.value("title", std::string())},
                         {"creatorId", creator.value("id", 0)},
                         {"creatorName", creator.value("displayName", std::string())},
                         {"maxVideoGuests", room.videoSlots}};
    }
    return room;
}

void FakeLive::showDocument(const QString& liveId, const Json& screen) {
    Room& room = roomOf(liveId);
    room.screen = screen;
    sendStage(room);
}

// The pointer leads into m_members, so treat it as valid only until an entry is added or removed
// there.
FakeLive::Member* FakeLive::memberAt(QWebSocket* ws) {
    for (auto it = m_members.begin(); it != m_members.end(); ++it)
        if (it->ws == ws) return &*it;
    return nullptr;
}

// Several members without an account can share id 0, so joining and leaving test for 0 before they
// look a user up here.
FakeLive::Member* FakeLive::memberOf(const Room& room, qint64 userId) {
    for (auto it = m_members.begin(); it != m_members.end(); ++it)
        if (it->liveId == room.liveId && it->userId == userId) return &*it;
    return nullptr;
}

void FakeLive::onMessage(QWebSocket* ws, const Json& message) {
    if (!message.is_object()) return;
    const std::string type = message.value("type", std::string());
    // Handled before the lookup below because a joining socket has no member yet.
    if (type == "join") {
        onJoin(ws, message);
        return;
    }
    Member* from = memberAt(ws);
    if (!from) return;
    if (type == "leave") {
        onGone(from->node);
        return;
    }
    Room& room = roomOf(from->liveId);
    if (type == "chat") {
        if (!from->chatMuted) onChat(room, *from, message);
        return;
    }
    if (type == "like") {
        ++room.likes;
        sendRoom(room, Json{{"type", "likes"}, {"count", room.likes}});
        return;
    }
    if (type == "endLive") {
        if (from->source && from->node == room.sourceNode) endLive(room);
        return;
    }
    if (type == "signal") {
        // Relayed here, not by the tree server: nodes not placed yet talk too.
        const QString link = textOf(message, "linkId");
        // With stageLinksConnect off, signals of stage links are swallowed, so those links cannot
        // be set up, while signals of other links still pass.
        if (!stageLinksConnect)
            for (const Speaker& s : room.speakers)
                if (s.linkId == link) return;
        Json out = message;
        out.erase("to");
        // The sender's id is filled in from the membership, replacing any "from" in the message.
        // Only relays that reached an open socket are recorded in m_relayed.
        out["from"] = ss(from->node);
        if (sendTo(textOf(message, "to"), out)) m_relayed << out;
        return;
    }
    if (type == "linkState" && message.value("kind", std::string()) == "stage") {
        const bool up = message.value("state", std::string()) == "connected";
        // Both ends of a link may report the same state; the stage is sent again only when the
        // flag really changes. There is no return here, so the tree server gets the message as
        // well.
        for (Speaker& s : room.speakers)
            if (s.linkId == textOf(message, "linkId") && s.connected != up) {
                s.connected = up;
                sendStage(room);
            }
    }
    if (type == "stageLayout") {
        // Only the source arranges the stage of a live; every node follows.
        if (!from->source || from->node != room.sourceNode) return;
        // Kept in the room as well as sent, so that whoever joins later gets the same layout in
        // "joined".
        room.layout = Json{{"layoutId", message.value("layoutId", Json())},
                           {"order", message.value("order", Json::array())}};
        sendRoom(room, Json{{"type", "stageLayout"},
                            {"layoutId", (*room.layout)["layoutId"]},
                            {"order", (*room.layout)["order"]}});
        return;
    }
    if (type == "getParticipants") {
        sendTo(from->node, Json{{"type", "participants"}, {"items", participantsJson(room)}});
        return;
    }
    // True means dealt with, even when refused, and the message goes no further.
    if (onModeration(*from, qs(type), message)) return;
    onStage(*from, qs(type), message);
    // Tree and link messages; the tree server passes over the rest.
    room.tree->receive(from->node, message);
}

// Admits a socket to a live. The order matters: refusals first, then old memberships are cleared,
// the user is identified, bans and moderator rights are looked up, and only then is the member
// stored, greeted and placed in the tree.
void FakeLive::onJoin(QWebSocket* ws, const Json& message) {
    // Recorded before any check, so refused and unanswered joins are in the list too.
    m_joins << message;
    if (!answerJoins) return;
    const QString liveId = textOf(message, "liveId");
    if (const auto refused = refusal(liveId)) {
        write(ws,
              Json{{"type", "error"}, {"code", refused->first}, {"message", ss(refused->second)}});
        return;
    }
    // A preset id is used for a single join; after that the ids go on as n1, n2 and so on.
    const QString node = nextNodeId ? *nextNodeId : QStringLiteral("n%1").arg(++m_seq);
    nextNodeId.reset();
    // A node joining again (after a reconnection) starts afresh; quietly when
    // it comes back to the same live.
    if (const auto same = m_members.constFind(node); same != m_members.cend())
        onGone(node, same->liveId == liveId);
    // The socket may have been joined under another node id; one socket stands for one member at a
    // time.
    if (Member* old = memberAt(ws)) onGone(old->node, old->liveId == liveId);
    m_nodes.insert(node, ws);
    m_lastNode = node;
    // The property marks the socket as connected to the handler, so repeated joins on it do not
    // add another one. The loop runs until no member is left on that socket, whichever node id it
    // had last.
    if (!ws->property("fakeLiveWired").toBool()) {
        ws->setProperty("fakeLiveWired", true);
        QObject::connect(ws, &QWebSocket::disconnected, &m_context, [this, ws] {
            while (Member* m = memberAt(ws))
                onGone(m->node);
        });
    }

    const bool creator = message.value("role", std::string()) == "creator";
    Member m;
    m.node = node;
    m.liveId = liveId;
    m.role = creator ? QStringLiteral("creator") : QStringLiteral("viewer");
    m.source = creator;
    m.ws = ws;
    const auto origins = m_server.socketOrigin();
    // The user comes from the token in the address the socket was opened with, not from the join
    // message. Without a known token the member keeps the default identity.
    if (const auto origin = origins.constFind(ws); origin != origins.cend())
        if (FakeUser* u = m_accounts.userOfToken(origin->queryValue("token").value_or(QString()))) {
            m.userId = u->id;
            m.name = u->displayName;
            m.guest = u->guest;
        }
    Room& room = roomOf(m.liveId);
    const qint64 owner = creator ? m.userId : ownerOf(room);
    if (!creator && m.userId != 0 && m_channels.isBanned(owner, m.userId)) {
        // The node was registered above but the member is not stored yet, so this entry is all
        // there is to take back.
        m_nodes.remove(node);
        write(ws, Json{{"type", "error"},
                       {"code", "banned"},
                       {"message", "Ai fost exclus din live-urile acestui canal."}});
        return;
    }
    if (!creator && m.userId != 0 && m_channels.isModerator(owner, m.userId))
        m.role = QStringLiteral("moderator");
    // The same user from another window: the older one leaves.
    if (Member* older = m.userId != 0 ? memberOf(room, m.userId) : nullptr) {
        // Written before onGone(), which forgets the older member. The quiet leave spares the room
        // a viewer count that drops and rises again at once.
        write(older->ws, Json{{"type", "replaced"}});
        onGone(older->node, true);
    }
    m_members.insert(node, m);
    if (creator) room.sourceNode = node;

    // Sent before the node enters the tree, so the client knows its own id before tree messages
    // arrive. The member is already stored, so the viewer count includes a newcomer who is not the
    // source.
    Json joined{{"type", "joined"},
                {"nodeId", ss(node)},
                {"isSource", creator},
                {"role", ss(m.role)},
                {"live", room.live},
                {"audioSlots", maxSpeakers + 1},
                {"videoSlots", room.videoSlots},
                {"maxSpeakers", maxSpeakers},
                {"stage", stageJson(room)},
                {"requests", creator ? requestsJson(room) : Json::array()},
                {"viewers", viewerCount(room)},
                {"likes", room.likes}};
    if (!room.screen.is_null()) joined["screen"] = room.screen;
    if (!iceServers.empty()) joined["iceServers"] = iceServers;
    if (room.layout) joined["layout"] = *room.layout;
    // Added last, so an extra value replaces a standard one of the same name.
    for (const auto& [key, value] : joinedExtra.items())
        joined[key] = value;
    write(ws, joined);
    sendRoom(room, Json{{"type", "viewers"}, {"count", viewerCount(room)}}, node);
    if (creator) sendRoom(room, Json{{"type", "sourceState"}, {"online", true}}, node);

    const Json caps = message.value("capabilities", Json::object());
    const auto children = caps.is_object() ? caps.find("maxChildren") : caps.end();
    // A missing or non-numeric limit means the node can take no children; negative limits are
    // raised to 0 when used.
    const int maxChildren =
        children != caps.end() && children->is_number() ? int(children->get<double>()) : 0;
    // Viewers who come before the source wait here with their limit, since the tree has no source
    // to place them under.
    if (!creator && room.sourceNode.isEmpty()) {
        room.unplaced.append({node, std::max(0, maxChildren)});
        return;
    }
    // The source has to enter before those waiting. The waiting list is emptied as it is taken
    // over, so each node is placed once and in the order it came.
    room.tree->join(node, std::max(0, maxChildren), creator);
    if (creator)
        for (const auto& [waiting, limit] : std::exchange(room.unplaced, {}))
            room.tree->join(waiting, limit, false);
}

// Gives the error code and text for a live that cannot be joined, or nothing when it can. An ended
// live is tested first, so a room closed by endLive() stays closed even if it was never listed. An
// unlisted live is open to joins unless requireListedLive is set.
std::optional<std::pair<const char*, QString>> FakeLive::refusal(const QString& liveId) {
    const auto room = m_rooms.find(liveId);
    const Json* live = m_lives.find(liveId);
    const QString status = live ? textOf(*live, "status") : QString();
    if ((room != m_rooms.end() && room->second.ended) || status == QLatin1String("ENDED"))
        return std::pair{"live_ended", QStringLiteral("Live-ul s-a încheiat.")};
    if (!live) {
        if (!requireListedLive) return std::nullopt;
        return std::pair{"live_not_found", QStringLiteral("Live-ul nu există.")};
    }
    if (status != QLatin1String("LIVE"))
        return std::pair{"live_not_started", QStringLiteral("Live-ul nu a început încă.")};
    return std::nullopt;
}

void FakeLive::onChat(Room& room, const Member& from, const Json& message) {
    const QString text = textOf(message, "text").trimmed();
    if (text.isEmpty()) return;
    // Name and role come from the member, not from the message, and the sender gets the line back
    // too. Empty lines returned earlier, so the ids of a room have no gaps.
    sendRoom(room, Json{{"type", "chat"},
                        {"id", ++room.chatSeq},
                        {"userId", from.userId},
                        {"name", ss(from.name)},
                        {"role", ss(from.role)},
                        {"text", ss(text)}});
}

void FakeLive::endLive(Room& room) {
    // Makes refusal() turn later joins away. Members already inside are told but stay until they
    // leave.
    room.ended = true;
    if (Json* live = m_lives.find(room.liveId)) m_lives.end(*live);
    sendRoom(room, Json{{"type", "liveEnded"}});
}

// Counts everyone but the source, speakers and members without an account included.
int FakeLive::viewerCount(const Room& room) const {
    return int(std::count_if(m_members.cbegin(), m_members.cend(), [&room](const Member& m) {
        return m.liveId == room.liveId && !m.source;
    }));
}

void FakeLive::sendRoom(const Room& room, const Json& message, const QString& except) {
    for (const Member& m : std::as_const(m_members))
        if (m.liveId == room.liveId && m.node != except) sendTo(m.node, message);
}

void FakeLive::onStage(Member& from, const QString& type, const Json& message) {
    Room& room = roomOf(from.liveId);
    const qint64 me = from.userId;
    const auto isSpeaker = [&room](qint64 userId) {
        return std::any_of(room.speakers.cbegin(), room.speakers.cend(),
                           [userId](const Speaker& s) { return s.userId == userId; });
    };
    const auto asked = [&room](qint64 userId) {
        return std::any_of(room.requests.cbegin(), room.requests.cend(),
                           [userId](const auto& r) { return r.first == userId; });
    };
    if (type == "raiseHand") {
        // An account is needed, as requests and speakers are known by user id. A second raised
        // hand, or one from the stage, is ignored, which keeps a user in the list at most once.
        if (me == 0 || from.source || isSpeaker(me) || asked(me)) return;
        room.requests.append({me, from.name});
        if (autoAccept) {
            // acceptSpeaker() sends the new lists itself, so the "pending" state is skipped on
            // this path.
            acceptSpeaker(room, me);
            return;
        }
        sendRequests(room);
        sendRequestState(room, me, "pending");
    } else if (type == "cancelRequest") {
        if (!asked(me)) return;
        room.requests.removeIf([me](const auto& r) { return r.first == me; });
        sendRequests(room);
        sendRequestState(room, me, "none");
    } else if (type == "leaveStage") {
        endSpeaker(room, me, "left");
    } else if (type == "screenShare") {
        const bool presenting = !room.screen.is_null() && room.screen.value("userId", 0) == me;
        // Anything but a true "on" stops the sharing, a missing one included, and only the person
        // presenting can stop it.
        if (message.value("on", Json()) != true) {
            if (!presenting) return;
            room.screen = Json();
            sendStage(room);
            return;
        }
        // The source presents from slot 0 and a speaker from the slot held on stage; -1 marks a
        // viewer, who may not present. The room has one screen, so a new one takes the place of
        // the last.
        int slot = from.source ? 0 : -1;
        for (const Speaker& s : room.speakers)
            if (s.userId == me) slot = s.slot;
        if (slot < 0 || me == 0) return;
        room.screen = Json{{"userId", me}, {"name", ss(from.name)}, {"slot", slot}};
        sendStage(room);
    } else if (type == "acceptRequest" || type == "rejectRequest" || type == "removeSpeaker") {
        // Moderators may accept or reject requests, but taking a speaker off the stage is left to
        // the source.
        const bool moderates = from.source || (type != "removeSpeaker" && from.role == "moderator");
        if (!moderates) {
            refuse(from, "forbidden", QStringLiteral("Doar creatorul live-ului poate face asta."));
            return;
        }
        const auto user = userIdOf(message);
        if (!user) return;
        if (type == "acceptRequest") {
            if (!asked(*user)) {
                refuse(from, "no_request", QStringLiteral("Persoana nu a cerut cuvântul."));
                return;
            }
            acceptSpeaker(room, *user);
        } else if (type == "rejectRequest") {
            if (!asked(*user)) return;
            room.requests.removeIf([&](const auto& r) { return r.first == *user; });
            sendRequests(room);
            sendRequestState(room, *user, "rejected");
        } else {
            endSpeaker(room, *user, "removed");
        }
    }
}

// The listed creator comes first, then the user of the present source. With neither the result is
// 0.
qint64 FakeLive::ownerOf(const Room& room) const {
    const qint64 listed = room.live.value("creatorId", qint64(0));
    if (listed != 0) return listed;
    const auto source = m_members.constFind(room.sourceNode);
    return source == m_members.cend() ? 0 : source->userId;
}

bool FakeLive::mayModerate(const Member& from, const Member* target) const {
    if (from.source) return true;
    if (from.role != QLatin1String("moderator")) return false;
    // A moderator has no power over the source or another moderator. Someone not in the room is
    // allowed as a target, so that a person who has left can still be banned.
    return !target || (!target->source && target->role != QLatin1String("moderator"));
}

bool FakeLive::onModeration(Member& from, const QString& type, const Json& message) {
    static const QStringList kTypes{"kick", "ban", "muteChat", "addModerator", "removeModerator"};
    if (!kTypes.contains(type)) return false;
    Room& room = roomOf(from.liveId);
    const auto user = userIdOf(message);
    Member* target = user ? memberOf(room, *user) : nullptr;
    const bool creatorOnly =
        type == QLatin1String("addModerator") || type == QLatin1String("removeModerator");
    // A message without a usable userId gets the same refusal as one without the right to act.
    if (!user || (creatorOnly ? !from.source : !mayModerate(from, target))) {
        refuse(from, "forbidden", QStringLiteral("Nu ai dreptul să faci asta."));
        return true;
    }
    const qint64 owner = ownerOf(room);
    if (type == QLatin1String("kick") || type == QLatin1String("ban")) {
        if (type == QLatin1String("ban"))
            m_channels.ban(owner, *user, message.value("duration", Json()) == "permanent");
        if (!target) return true;
        write(target->ws, Json{{"type", "kicked"},
                               {"reason", type == QLatin1String("ban") ? "banned" : "kicked"}});
        // The target pointer is no longer valid after this call, as the member is removed.
        closeMember(target->node);
    } else if (type == QLatin1String("muteChat")) {
        if (!target) return true;
        // The flag lives in the member, so joining again starts unmuted.
        target->chatMuted = message.value("muted", Json()) == true;
        sendTo(target->node, Json{{"type", "chatMuted"}, {"muted", target->chatMuted}});
    } else {
        const bool add = type == QLatin1String("addModerator");
        // Nothing is sent when the channel reports no success. An absent user gets the role on the
        // next join, where onJoin() asks the channel.
        if (add ? !m_channels.addModerator(owner, *user)
                : !m_channels.removeModerator(owner, *user))
            return true;
        if (!target || target->source) return true;
        target->role = add ? QStringLiteral("moderator") : QStringLiteral("viewer");
        sendTo(target->node, Json{{"type", "role"}, {"role", ss(target->role)}});
    }
    return true;
}

void FakeLive::closeMember(const QString& node) {
    // The socket is taken first because onGone() forgets it. Closing it last means the disconnect
    // handler finds no member left and announces nothing twice.
    const QPointer<QWebSocket> ws = m_nodes.value(node);
    onGone(node);
    if (ws) ws->close();
}

Json FakeLive::participantsJson(const Room& room) const {
    Json list = Json::array();
    const auto onStage = [&room](qint64 userId) {
        return std::any_of(room.speakers.cbegin(), room.speakers.cend(),
                           [userId](const Speaker& s) { return s.userId == userId; });
    };
    const bool unplacedLeft = !room.unplaced.isEmpty();
    for (const Member& m : m_members) {
        if (m.liveId != room.liveId) continue;
        const FakeUser* u = m.userId ? m_accounts.byId(m.userId) : nullptr;
        Json p{{"userId", m.userId},
               {"name", ss(m.name)},
               {"username", u ? ss(u->username) : std::string()},
               {"role", ss(m.role)},
               {"guest", m.guest},
               {"onStage", onStage(m.userId)},
               {"chatMuted", m.chatMuted},
               {"quality", "auto"},
               {"nodeId", ss(m.node)}};
        const bool placed =
            !(unplacedLeft && std::any_of(room.unplaced.cbegin(), room.unplaced.cend(),
                                          [&m](const auto& w) { return w.first == m.node; }));
        // The tree is asked for depth and branch only about placed nodes, and the source is listed
        // without either.
        if (placed && !m.source) {
            p["depth"] = room.tree->depthOf(m.node);
            const QString branch = room.tree->branchOf(m.node);
            if (!branch.isEmpty()) p["treeId"] = ss(QStringLiteral("T-") + branch);
        }
        // A node still waiting for the source is in no tree yet: it relays to nobody.
        p["children"] = placed ? room.tree->childrenOf(m.node).size() : 0;
        list.push_back(p);
    }
    return list;
}

// Brings a user to the stage and sets up the link to the source. It needs the user in the room, a
// source and a free slot; if one is lacking, the request stays in the list and the source, if
// there is one, is told why.
void FakeLive::acceptSpeaker(Room& room, qint64 userId) {
    Member* speaker = memberOf(room, userId);
    Member* source = m_members.contains(room.sourceNode) ? &m_members[room.sourceNode] : nullptr;
    int slot = 0;
    // Takes the lowest free slot: with maxSpeakers 3 and slots 1 and 3 in use, the new speaker
    // gets 2. The value stays 0 when all are taken.
    for (int s = 1; s <= maxSpeakers && !slot; ++s)
        if (std::none_of(room.speakers.cbegin(), room.speakers.cend(),
                         [s](const Speaker& sp) { return sp.slot == s; }))
            slot = s;
    if (!speaker || !source || !slot) {
        if (source)
            refuse(*source, "stage_full",
                   speaker ? QStringLiteral("Scena este plină.")
                           : QStringLiteral("Persoana nu mai este în live."));
        return;
    }
    room.requests.removeIf([userId](const auto& r) { return r.first == userId; });
    Speaker s;
    s.userId = userId;
    s.name = speaker->name;
    s.slot = slot;
    // The low slots carry video: with 2 video slots, speakers in 1 and 2 have it and the one in 3
    // has audio alone.
    s.video = slot <= room.videoSlots;
    s.node = speaker->node;
    s.linkId = QStringLiteral("T%1").arg(++room.linkSeq);
    room.speakers << s;
    // The source answers the speaker's offer: its link comes first.
    sendTo(source->node, Json{{"type", "stageLink"},
                              {"linkId", ss(s.linkId)},
                              {"peer", ss(s.node)},
                              {"slot", slot},
                              {"forward", true},
                              {"video", s.video}});
    sendTo(s.node, Json{{"type", "stageAccepted"}, {"slot", slot}, {"video", s.video}});
    sendTo(s.node, Json{{"type", "stageUplink"},
                        {"linkId", ss(s.linkId)},
                        {"peer", ss(source->node)},
                        {"slot", slot},
                        {"video", s.video},
                        {"audio", true}});
    sendStage(room);
    sendRequests(room);
}

// Takes a speaker off the stage and closes the link; a user who is not on stage is ignored. A null
// reason means the speaker's node has already gone, so only the source and the room are told.
void FakeLive::endSpeaker(Room& room, qint64 userId, const char* reason) {
    const auto it = std::find_if(room.speakers.begin(), room.speakers.end(),
                                 [userId](const Speaker& s) { return s.userId == userId; });
    if (it == room.speakers.end()) return;
    // Copied before the erase, since the link and node ids are needed for the messages below.
    const Speaker s = *it;
    room.speakers.erase(it);
    if (!room.screen.is_null() && room.screen.value("userId", 0) == userId) room.screen = Json();
    const Json closed{{"type", "stageClosed"}, {"linkId", ss(s.linkId)}};
    sendTo(room.sourceNode, closed);
    if (reason) {
        sendTo(s.node, closed);
        sendTo(s.node, Json{{"type", "stageEnded"}, {"reason", reason}});
    }
    sendStage(room);
}

// The node id is taken by value because callers pass the one stored in the very entry erased here.
// An unknown node is ignored, so leaving first and disconnecting later does no harm. The quiet
// form still cleans up, but leaves out the source state and viewer count messages.
void FakeLive::onGone(QString node, bool quiet) {
    const auto it = m_members.find(node);
    if (it == m_members.end()) return;
    const Member m = *it;
    // Removed before anything is sent, so the count and the lookups below no longer see this
    // member.
    m_members.erase(it);
    m_nodes.remove(node);
    Room& room = roomOf(m.liveId);
    const bool source = room.sourceNode == node;
    if (source) {
        room.sourceNode.clear();
        // The source's screen goes with it.
        if (!room.screen.is_null() && room.screen.value("slot", -1) == 0) {
            room.screen = Json();
            sendStage(room);
        }
    }
    // Stage place and request belong to the user, not the node, so they are dropped only when no
    // other member of the room has the same user id.
    if (m.userId != 0 && !memberOf(room, m.userId)) {
        endSpeaker(room, m.userId, nullptr);
        if (room.requests.removeIf([&m](const auto& r) { return r.first == m.userId; }))
            sendRequests(room);
    }
    const qsizetype unplaced =
        room.unplaced.removeIf([&node](const auto& u) { return u.first == node; });
    // A node still waiting never entered the tree, so there is nothing to leave.
    if (!unplaced) room.tree->leave(node);
    if (quiet) return;
    if (source) sendRoom(room, Json{{"type", "sourceState"}, {"online", false}});
    sendRoom(room, Json{{"type", "viewers"}, {"count", viewerCount(room)}});
}

void FakeLive::refuse(const Member& to, const char* code, const QString& text) {
    sendTo(to.node, Json{{"type", "error"}, {"code", code}, {"message", ss(text)}});
}

Json FakeLive::stageJson(const Room& room) const {
    Json list = Json::array();
    for (const Speaker& s : room.speakers)
        list.push_back(Json{{"userId", s.userId},
                            {"name", ss(s.name)},
                            {"slot", s.slot},
                            {"muted", false},
                            {"connected", s.connected},
                            {"video", s.video},
                            {"nodeId", ss(s.node)}});
    return list;
}

Json FakeLive::requestsJson(const Room& room) const {
    Json list = Json::array();
    for (const auto& [userId, name] : room.requests)
        list.push_back(Json{{"userId", userId}, {"name", ss(name)}});
    return list;
}

void FakeLive::sendRequests(Room& room) {
    // Only the source gets the list; with no source present it goes nowhere, and a returning one
    // receives it in "joined".
    sendTo(room.sourceNode, Json{{"type", "requests"}, {"items", requestsJson(room)}});
}

void FakeLive::sendStage(Room& room) {
    Json stage{{"type", "stage"}, {"speakers", stageJson(room)}};
    // A stage message without "screen" tells the clients that nobody is presenting.
    if (!room.screen.is_null()) stage["screen"] = room.screen;
    sendRoom(room, stage);
}

void FakeLive::sendRequestState(Room& room, qint64 userId, const char* state) {
    if (Member* m = memberOf(room, userId))
        sendTo(m->node, Json{{"type", "requestState"}, {"state", state}});
}

// True means the message was handed to an open socket, not that it arrived; an unknown or empty
// node id gives false.
bool FakeLive::sendTo(const QString& nodeId, const Json& message) {
    const auto ws = m_nodes.value(nodeId);
    if (!ws || ws->state() != QAbstractSocket::ConnectedState) return false;
    write(ws, message);
    return true;
}

void FakeLive::sendAll(const Json& message) {
    // Goes through the server's own push, not through the rooms, so no membership is looked at
    // here.
    m_server.push(message);
}

} // namespace quorvane::fake
