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

class QWebSocket;

namespace quorvane {
class Timers;
}

namespace quorvane::fake {

class FakeAccounts;
class FakeLives;
class FakeServer;

// The live room on the signalling WebSocket. "join" is answered with
// "joined" (a node id, the live's slots: audioSlots = maxSpeakers + 1,
// videoSlots = the live's "maxVideoGuests") and places the node through the
// live's tree server, which then speaks the tree messages and relays
// "signal" (nodes that join before the source wait, unplaced and untold, for
// it). The stage: "raiseHand" and "cancelRequest" give the creator
// "requests" and the asker "requestState"; the creator's "acceptRequest"
// puts the asker on the first free slot and opens a stage link between the
// speaker and the source; "rejectRequest", "removeSpeaker" and "leaveStage"
// end a request or a speaker. "screenShare" {on} from the source or a speaker
// makes it the presenter (slot 0 for the source, else the speaker's), named in
// the "screen" map of "stage" and later "joined"; a newer presenter replaces
// the older, off or leaving clears it, anyone else's is ignored. Only the source's node (the
// creator) may accept, reject or remove. A test may also send any message to one node or to every
// socket.
class FakeLive final {
public:
    FakeLive(FakeServer& server, FakeAccounts& accounts, FakeLives& lives);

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

    // Every "join" received, in order.
    const QList<Json>& joins() const { return m_joins; }
    // Every "signal" relayed, as it went out.
    const QList<Json>& relayed() const { return m_relayed; }
    std::optional<QString> lastNodeId() const { return m_lastNode; }
    // The tree of a live, once someone joined it.
    const sim::TreeServer* tree(const QString& liveId) const;

    // False when no open socket holds that node.
    bool sendTo(const QString& nodeId, const Json& message);
    void sendAll(const Json& message);

private:
    struct Member {
        QString node;
        QString liveId;
        qint64 userId = 0;
        QString name;
        bool source = false;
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
    };

    void onMessage(QWebSocket* ws, const Json& message);
    void onJoin(QWebSocket* ws, const Json& message);
    void onStage(Member& from, const QString& type, const Json& message);
    void onGone(const QString& node);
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
