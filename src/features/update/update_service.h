#pragma once

// The update manifest: a small JSON object in the server's "download" folder,
// one per build environment: {"version": text, "build": integer,
// "builtAt": text (optional), "file": the download's name in that folder}.

#include "core/env.h"
#include "core/json.h"
#include "core/timers.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

class QNetworkAccessManager;

namespace quorvane {

class AppConfig;

// The build this client is.
struct AppVersion {
    static QString text() { return QStringLiteral("0.1.679p"); }
    static constexpr int build = 679;
};

struct AppRelease {
    QString version;
    qint64 build = 0;
    std::optional<QString> builtAt;
    QString file;

    static AppRelease fromJson(const Json& obj);
    Json toJson() const;
};

// The manifest client for one check: plain HTTP under the server address,
// neither "/api" nor the session token.
class UpdateService final {
public:
    explicit UpdateService(const AppConfig& config, Timers& timers = Timers::system());
    ~UpdateService();

    static QString releaseFile(AppEnv env);
    QString baseUrl() const { return m_base; }
    QString releaseUri() const;
    // The download stays in the "download" folder: the name is one encoded segment.
    QString apkUri(const AppRelease& release) const;
    QCoro::Task<AppRelease> latest();

    static constexpr int kTimeoutMs = 15000;

private:
    QString m_base;
    Timers& m_timers;
    QNetworkAccessManager* m_net;
};

// The automatic offer is asked at most once a minute and never twice at once.
bool mayAskUpdate(bool showing, std::optional<qint64> lastAskMs, qint64 nowMs);
bool updateAskAllowedOn(const QString& path);

// Offer state shared by every caller for the life of the process.
struct UpdateOfferState {
    std::optional<qint64> lastAskMs;
    bool showing = false;
    static UpdateOfferState& instance();
};

enum class UpdatePhase { idle };

// The update phase notifier the page frame listens to; it stays idle.
class AppUpdate final : public QObject {
    Q_OBJECT
public:
    static AppUpdate& instance();
    UpdatePhase phase() const { return UpdatePhase::idle; }
signals:
    void changed();
};

} // namespace quorvane
