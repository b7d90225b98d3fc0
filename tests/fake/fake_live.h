#pragma once

#include "core/json.h"
#include "tree_server.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class QWebSocket;

namespace quorvane {
class Timers;
}

namespace quorvane::fake {

class FakeAccounts;
class FakeChannels;
class FakeLives;
class FakeServer;

// The live room on the signalling WebSocket. "join" is answered with
// "joined" (a node id, the live's slots: audioSlots = maxSpeakers + 1,
// videoSlots = the live's "maxVideoGuests", the viewers and likes so far) and
// places the node through the live's tree server, which then speaks the tree
// messages and relays "signal" (nodes that join before the source wait,
// unplaced and untold, for it). A join is refused with "error": "live_ended"
// for a live that ended, "live_not_started" for a listed live that is not
// "LIVE", and "live_not_found" for one FakeLives does not list, only when
// requireListedLive is on (tests make rooms of any id). The same user joining
// a live again from another socket sends the older one "replaced" and takes
// its place. Each join and leave gives the live's others "viewers" (the
// members but the source); the source's join and leave give them
// "sourceState". "chat" goes back to the whole live with an id, the sender
// and its role; "like" gives it the new "likes" count; "endLive" from the
// source gives it "liveEnded" and marks the listed live "ENDED". The audience:
// "getParticipants" gives the asker "participants" (role, guest, stage, chat
// mute, quality, and the node's depth, branch and children in the tree); the
// creator's or a moderator's "kick" closes the target's socket after
// "kicked", "ban" {duration} does so with the reason "banned" and keeps the
// ban on the creator's channel (a banned user's later join gets "error"
// "banned"), "muteChat" gives the target "chatMuted" and drops its chat; the
// creator's "addModerator" and "removeModerator" change the channel's list
// and give the target "role". A moderator cannot act on the creator or on
// another moderator. The stage:
// "raiseHand" and "cancelRequest" give the creator "requests" and the asker
// "requestState"; the creator's "acceptRequest" puts the asker on the first
// free slot and opens a stage link between the speaker and the source;
// "rejectRequest", "removeSpeaker" and "leaveStage" end a request or a
// speaker (accepting and rejecting are also a moderator's). "screenShare" {on} from the source or a
// speaker makes it the presenter (slot 0 for the source, else the speaker's), named in the "screen"
// map of "stage" and later "joined"; a newer presenter replaces the older, off or leaving clears
// it, anyone else's is ignored. Only the source's node (the creator) may remove a speaker or end
// the live. A test may also send any message to one node or to every socket.
class FakeLive final {
public:
    FakeLive(FakeServer& server, FakeAccounts& accounts, FakeLives& lives, FakeChannels& channels);

    // Keys added to every "joined" last; a test may change any.
    Json joinedExtra = Json::object();
    // Sent in "joined" when not empty.
    Json iceServers = Json::array();
    bool answerJoins = true;
    // The node id the next "joined" carries; a fresh one ("n1", "n2"…) when none.
    std::optional<QString> nextNodeId;
    int maxSpeakers = 4;
    // A raised hand goes on the stage at once, as if the creator accepted it.
    bool autoAccept = false;
    // Off: "signal" on a stage link is dropped, so the link never connects.
    bool stageLinksConnect = true;
    // The tree servers' clock; the system's when none (set before the first join).
    Timers* timers = nullptr;
    // On: a join of a live FakeLives does not list gets "live_not_found".
    bool requireListedLive = false;

    // Every "join" received, in order.
    const QList<Json>& joins() const { return m_joins; }
    // Every "signal" relayed, as it went out.
    const QList<Json>& relayed() const { return m_relayed; }
    std::optional<QString> lastNodeId() const { return m_lastNode; }
    // The tree of a live, once someone joined it.
    const sim::TreeServer* tree(const QString& liveId) const;

    // Shows a document in place of a screen in that live: the "screen" map
    // {userId, name, fileId, fileName, link}, in "stage" now and in every
    // later "joined", until its presenter's "screenShare" off clears it.
    void showDocument(const QString& liveId, const Json& screen);

    // False when no open socket holds that node.
    bool sendTo(const QString& nodeId, const Json& message);
    void sendAll(const Json& message);

private:
    struct Member {
        QString node;
        QString liveId;
        qint64 userId = 0;
        QString name;
        QString role; // as its "joined" said, then as "role" changed it
        bool source = false;
        bool guest = false;
        bool chatMuted = false;
        QPointer<QWebSocket> ws;
    };
    struct Speaker {
        qint64 userId = 0;
        QString name;
        int slot = 0;
        bool video = false;
        bool connected = false;
        QString node;
        QString linkId;
    };
    struct Room {
        QString liveId;
        std::unique_ptr<sim::TreeServer> tree;
        QString sourceNode;
        // Joined before the source: placed once it comes (node, children limit).
        QList<QPair<QString, int>> unplaced;
        int videoSlots = 0;
        Json live = Json::object();
        // Asked to speak, in order: user id and name.
        QList<QPair<qint64, QString>> requests;
        QList<Speaker> speakers;
        int linkSeq = 0;
        std::optional<Json> layout; // the source's last "stageLayout", for "joined"
        // Who presents a screen: the "screen" map of "stage" and "joined"; null when nobody.
        Json screen;
        bool ended = false;
        int likes = 0;
        int chatSeq = 0;
    };

    void onMessage(QWebSocket* ws, const Json& message);
    void onJoin(QWebSocket* ws, const Json& message);
    void onStage(Member& from, const QString& type, const Json& message);
    // Kick, ban, chat mute and moderators; false when the type is none of them.
    bool onModeration(Member& from, const QString& type, const Json& message);
    // The creator, or a moderator acting on someone who is neither.
    bool mayModerate(const Member& from, const Member* target) const;
    // Whose channel the live is: the listed creator, else the source's user.
    qint64 ownerOf(const Room& room) const;
    Json participantsJson(const Room& room) const;
    void closeMember(const QString& node);
    // Quiet: the node comes straight back (a rejoin, a newer socket), so the
    // others hear nothing of it.
    void onGone(QString node, bool quiet = false);
    // The error code and text a join of that live gets; none when it may join.
    std::optional<std::pair<const char*, QString>> refusal(const QString& liveId);
    void onChat(Room& room, const Member& from, const Json& message);
    void endLive(Room& room);
    int viewerCount(const Room& room) const;
    // To every member of the room but except.
    void sendRoom(const Room& room, const Json& message, const QString& except = {});
    Room& roomOf(const QString& liveId);
    Member* memberAt(QWebSocket* ws);
    Member* memberOf(const Room& room, qint64 userId);
    void acceptSpeaker(Room& room, qint64 userId);
    void endSpeaker(Room& room, qint64 userId, const char* reason);
    void refuse(const Member& to, const char* code, const QString& text);
    void sendRequests(Room& room);
    void sendStage(Room& room);
    void sendRequestState(Room& room, qint64 userId, const char* state);
    Json stageJson(const Room& room) const;
    Json requestsJson(const Room& room) const;

    FakeServer& m_server;
    FakeAccounts& m_accounts;
    FakeLives& m_lives;
    FakeChannels& m_channels;
    QList<Json> m_joins;
    QList<Json> m_relayed;
    QHash<QString, QPointer<QWebSocket>> m_nodes;
    QHash<QString, Member> m_members;
    std::map<QString, Room> m_rooms;
    std::optional<QString> m_lastNode;
    int m_seq = 0;
    // Socket callbacks end with the room.
    QObject m_context;
};

} // namespace quorvane::fake
