/*
 * Fetches and reads the release manifest, and holds the rules and process-wide state that decide
 * when an offer may appear. A caller builds an UpdateService, awaits latest() and passes the
 * result to apkUri() for the download address. latest() gives a release or throws, with separate
 * errors for a timeout, no HTTP answer, a status other than 200 and a body that is not an object.
 */
#include "update_service.h"

#include "core/api.h"
#include "core/app_config.h"
#include "core/net_replies.h"
#include "core/route_path.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>
#include <memory>

namespace quorvane {

AppRelease AppRelease::fromJson(const Json& obj) {
    AppRelease r;
    r.version = read::text(obj, "version");
    r.build = read::integer(obj, "build");
    r.builtAt = read::textOpt(obj, "builtAt");
    r.file = read::text(obj, "file");
    return r;
}

Json AppRelease::toJson() const {
    Json j = Json::object();
    j["version"] = ss(version);
    j["build"] = build;
    write::opt(j, "builtAt", builtAt);
    j["file"] = ss(file);
    return j;
}

UpdateService::UpdateService(const AppConfig& config, Timers& timers)
    : m_base(config.serverUrl()), m_timers(timers), m_net(new QNetworkAccessManager) {
    if (m_base.endsWith('/')) m_base.chop(1);
}

UpdateService::~UpdateService() {
    abortReplies(*m_net);
    m_net->deleteLater();
}

QString UpdateService::releaseFile(AppEnv env) {
    return QStringLiteral("tessaly-") + Env::name(env) + QStringLiteral("-arm64.version.json");
}

QString UpdateService::releaseUri() const {
    return m_base + "/download/" + releaseFile(Env::current());
}

QString UpdateService::apkUri(const AppRelease& release) const {
    return m_base + "/download/" + RoutePath::segment(release.file);
}

QCoro::Task<AppRelease> UpdateService::latest() {
    QNetworkRequest req{QUrl(releaseUri())};
    // Zero turns off Qt's own transfer timeout, leaving the timer below as the one limit on the
    // whole request.
    req.setTransferTimeout(0);
    QNetworkReply* raw = m_net->get(req);
    // The coroutine may resume from within the reply's finished signal, where deleting the reply
    // directly is not allowed; deleteLater waits for the event loop.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        raw, [](QNetworkReply* r) { r->deleteLater(); });
    bool timedOut = false;
    QPointer<QNetworkReply> guard(raw);
    Timer limit = m_timers.once(kTimeoutMs, [&timedOut, guard] {
        timedOut = true;
        // Aborting finishes the reply, which wakes the wait below.
        if (guard) guard->abort();
    });
    co_await qCoro(raw).waitForFinished();
    // The callback writes to a local of this coroutine, so the timer is dropped once the wait is
    // over.
    limit.reset();
    // Tested before the status: an aborted reply may have none and would then be reported as an
    // unreachable server.
    if (timedOut) throw TimeoutError(QStringLiteral("Serverul nu a răspuns în 15 secunde."));
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw TransportError(
            QStringLiteral("Nu pot contacta serverul: %1").arg(raw->errorString()));
    if (status.toInt() != 200)
        throw Failure(QStringLiteral("Exception: serverul nu are informația de versiune (%1)")
                          .arg(status.toInt()));
    const Json value = parseJson(raw->readAll());
    if (!value.is_object())
        throw JsonTypeError(QStringLiteral("Informația de versiune nu se poate citi."));
    co_return AppRelease::fromJson(value);
}

bool mayAskUpdate(bool showing, std::optional<qint64> lastAskMs, qint64 nowMs) {
    if (showing) return false;
    // With no earlier ask the answer is yes. After an ask at 100000 ms, 159999 is refused and
    // 160000 allowed.
    return !lastAskMs || nowMs - *lastAskMs >= 60000;
}

bool updateAskAllowedOn(const QString& path) {
    if (path == "/") return false;
    // "/call" has no closing slash, so the bare path is refused too, while "/live" alone is
    // allowed.
    return !(path.startsWith("/live/") || path.startsWith("/call") ||
             path.startsWith("/precheck/"));
}

UpdateOfferState& UpdateOfferState::instance() {
    static UpdateOfferState state;
    return state;
}

AppUpdate& AppUpdate::instance() {
    static AppUpdate update;
    return update;
}

} // namespace quorvane
