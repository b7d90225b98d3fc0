#pragma once

#include "core/json.h"

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>
#include <optional>

// Runs one live node until its server connection closes; args as a program's
// (the first is the program's name, the options are in live_node.cpp). Needs
// a QCoreApplication.
int runLiveNode(const QStringList& args);

// A test server's side of a node's "join" (one without the fake platform):
// the node id is the token its session puts in the socket's address
// (--token); the reply is the "joined" the session waits for before it builds
// its engine. None for a socket without a token.
struct LiveNodeJoin {
    QString id;
    bool source = false;
    int maxChildren = 0;
    quorvane::Json joined;
};

inline std::optional<LiveNodeJoin> answerLiveNodeJoin(const QUrl& socketUrl,
                                                      const quorvane::Json& join) {
    using namespace quorvane;
    const QString token = QUrlQuery(socketUrl).queryItemValue(QStringLiteral("token"));
    if (token.isEmpty()) return std::nullopt;
    LiveNodeJoin j;
    j.id = token;
    j.source = read::text(join, "role") == "creator";
    j.maxChildren = int(read::integer(read::object(join, "capabilities"), "maxChildren", 0));
    j.joined = Json{{"type", "joined"},
                    {"nodeId", ss(j.id)},
                    {"isSource", j.source},
                    {"role", j.source ? "creator" : "viewer"},
                    {"iceServers", Json::array()},
                    // The watchdog speaks before the stack's silence limit.
                    {"stallMs", 3000}};
    return j;
}
