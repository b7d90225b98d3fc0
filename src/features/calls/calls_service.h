#pragma once

#include "core/json.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <optional>

namespace quorvane {

class Realtime;
class Session;

// A call the server started.
struct CallStarted {
    QString callId;
    QString liveId;
    qint64 timeoutSec = 0;

    static CallStarted fromJson(const Json& obj);
};

// Calls placed through the server; asks the router (navigate) to open a call's live.
class CallsService final : public QObject {
    Q_OBJECT
public:
    CallsService(Session& session, Realtime& realtime, QObject* parent = nullptr);

    QCoro::Task<CallStarted> call(QString calleeUid, QString calleeName,
                                  std::optional<QString> groupId,
                                  std::optional<QString> liveId = std::nullopt, bool video = true);
    QCoro::Task<CallStarted> callGroup(QString groupId, bool video, bool leaders = false);
    // Never throws.
    QCoro::Task<> resumeAccepted();
    void clear();

    static QString liveRoute(const QString& liveId, const QString& callId, bool audioOnly = false);
    const QHash<QString, QString>& ringing() const { return m_ringingNames; }

signals:
    // A route path to open (a live to join).
    void navigate(const QString& path);
    void changed();

private:
    Session& m_session;
    QHash<QString, QString> m_ringingNames; // call id → callee name
};

// Platform call facades; this desktop build has no background wake link or ringer.
class WakeService {
public:
    static QCoro::Task<bool> running();
    static QCoro::Task<> start(qint64 keepaliveStartSec, QString wakeUrl);
};

class SystemRinger {
public:
    static QCoro::Task<> askPermissions();
};

} // namespace quorvane
