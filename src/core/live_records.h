#pragma once

#include "json.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace quorvane {

// A live as listed by the server.
struct LiveInfo {
    std::optional<QString> groupId;
    qint64 maxVideoGuests = 0;
    QString id;
    QString title;
    QString category;
    QString status;
    qint64 creatorId = 0;
    QString creatorName;
    qint64 viewers = 0;
    qint64 speakers = 0;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> endedAt;

    static LiveInfo fromJson(const Json& obj);
};

// Records a live session receives on its signalling channel.
struct ChatMsg {
    qint64 id = 0;
    qint64 userId = 0;
    QString name;
    QString text;
    QString role = QStringLiteral("viewer");

    static ChatMsg fromJson(const Json& obj);
};

struct SpeakerRequest {
    qint64 userId = 0;
    QString name;

    static SpeakerRequest fromJson(const Json& obj);
};

struct StageSpeaker {
    qint64 userId = 0;
    QString name;
    qint64 slot = 0;
    bool muted = false;
    bool connected = false;
    bool video = false;

    static StageSpeaker fromJson(const Json& obj);
};

struct LiveParticipant {
    qint64 userId = 0;
    QString name;
    QString role = QStringLiteral("viewer");
    bool guest = false;
    bool onStage = false;
    bool chatMuted = false;
    QString quality;
    std::optional<qint64> depth;
    std::optional<QString> treeId;
    qint64 children = 0;

    static LiveParticipant fromJson(const Json& obj);
    bool operator==(const LiveParticipant&) const = default;
};

// An ISO 8601 date and time, or none when it does not parse.
std::optional<QDateTime> parseIsoDateTime(const QString& text);

} // namespace quorvane
