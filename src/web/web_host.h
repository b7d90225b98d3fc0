#pragma once

// One host for every web page the application shows: bundled pages on the
// application's own scheme (quorvane://app/<path>, served from Qt resources
// under ":/web" or from the installed web folder, never from file: URLs) and
// outside pages such as embeds.
//
// Messages are JSON texts. The page posts with quorvane.post(text or object)
// (an object arrives as its JSON text) and receives each application message
// as one text through window.p2pMessage(text). Page messages reach message()
// in arrival order on the UI thread. send() holds messages until the page
// posts {"type": "ready"}; a new document must say so again, and messages
// wait for it.
//
// Navigation stays on the page's own origin and the origins the caller
// allows; anything else is refused, and an http(s) link the user clicked goes
// to the caller's link opener, the one way to the system browser.
//
// The engine library is loaded on the first page, not before.

#include "core/timers.h"
#include "web_engine.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <optional>

namespace quorvane::web {

struct WebHostConfig {
    QUrl url; // a bundled page: bundledUrl("docs.html")
    WebProfile profile = WebProfile::offTheRecord;
    QString storageName; // for WebProfile::persistent
    QList<QUrl> allowedOrigins;
    std::function<void(const QUrl&)> openLink;
    DataHandler data; // answers the page's requests on the bundled scheme first
    // A page not loaded by then failed to start.
    int startTimeoutMs = 30000;
    Timers* timers = nullptr; // the system clock when none
};

QUrl bundledUrl(const QString& path);

// Empties the HTTP caches of the profiles this run's pages used; cookies and
// storage (the logins) stay. Loads nothing when no page started this run,
// since then there is nothing to empty. Gives the Romanian reason of a
// failure, or nothing when the caches are empty.
std::optional<QString> clearWebCaches();

class WebHost final : public QWidget {
    Q_OBJECT
public:
    explicit WebHost(WebHostConfig config, QWidget* parent = nullptr);
    ~WebHost() override;

    // Delivered once the page is ready, in the order sent.
    void send(const QString& jsonText);
    void runScript(const QString& script);

    bool isReady() const { return m_ready; }
    QString startError() const { return m_startError; }
    // What went wrong, without the sentence around it.
    QString startReason() const { return m_startReason; }
    QUrl currentUrl() const;

signals:
    void message(const QString& jsonText);
    void ready();
    void loaded(bool ok);
    // The page could not start; the text is Romanian and shown as is.
    void startFailed(const QString& text);
    // The page's renderer stopped after the page had loaded.
    void crashed(const QString& reason);
    void navigationRefused(const QUrl& url);

private:
    void start();
    void fail(const QString& reason);
    void onPageMessage(const QString& text);
    void flush();

    WebHostConfig m_config;
    std::unique_ptr<EnginePage> m_page;
    std::deque<QString> m_outbox;
    bool m_ready = false;
    bool m_everLoaded = false;
    QString m_startError;
    QString m_startReason;
    Timer m_startDeadline;
};

} // namespace quorvane::web
