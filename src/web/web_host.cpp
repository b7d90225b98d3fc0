#include "web_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QTimer>
#include <QVBoxLayout>

namespace quorvane::web {
namespace {

// Beside the program when installed, else where this tree built it.
QString engineLibraryPath() {
    const QString name = QStringLiteral(QUORVANE_WEB_ENGINE_NAME);
    const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    if (QFileInfo::exists(beside)) return beside;
    return QStringLiteral(QUORVANE_WEB_ENGINE_BUILD_PATH);
}

struct Engine {
    EngineOpen open = nullptr;
    EngineClearCaches clearCaches = nullptr;
    QString error;
};

// Set once something asked for the engine library, whether it loaded or not.
bool& engineAsked() {
    static bool asked = false;
    return asked;
}

const Engine& engine() {
    engineAsked() = true;
    static const Engine loaded = [] {
        Engine e;
        QLibrary library(engineLibraryPath());
        // Kept loaded for the life of the process: Chromium cannot be unloaded.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load()) {
            e.error = library.errorString();
            return e;
        }
        e.open = reinterpret_cast<EngineOpen>(library.resolve("quorvane_web_engine_open"));
        if (!e.open) e.error = library.errorString();
        e.clearCaches = reinterpret_cast<EngineClearCaches>(
            library.resolve("quorvane_web_engine_clear_caches"));
        return e;
    }();
    return loaded;
}

QString bundledRoot() {
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/web");
    if (QFileInfo(beside).isDir()) return beside;
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quorvane/web");
    if (QFileInfo(installed).isDir()) return QDir::cleanPath(installed);
    return QStringLiteral(QUORVANE_WEB_BUILD_DIR);
}

// A cheap look before parsing: most messages are not "ready", and some are
// many megabytes long.
bool isReadyMessage(const QString& text) {
    if (text.size() > 4096 || !text.contains(QLatin1String("\"ready\""))) return false;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isObject() &&
           doc.object().value(QLatin1String("type")).toString() == QLatin1String("ready");
}

} // namespace

QUrl bundledUrl(const QString& path) {
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setHost(QString::fromLatin1(kHost));
    url.setPath(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
    return url;
}

std::optional<QString> clearWebCaches() {
    // Without a page this run the engine holds nothing in memory, and loading
    // it only to empty it would map Chromium for nothing.
    if (!engineAsked()) return std::nullopt;
    const Engine& e = engine();
    if (!e.open) return std::nullopt; // no page could start, so none kept anything
    if (!e.clearCaches) return QStringLiteral("motorul web nu poate goli cache-urile");
    QString error;
    if (!e.clearCaches(&error))
        return error.isEmpty() ? QStringLiteral("motorul web nu a golit cache-urile") : error;
    return std::nullopt;
}

WebHost::WebHost(WebHostConfig config, QWidget* parent)
    : QWidget(parent), m_config(std::move(config)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Started from the event loop, so the caller connects to startFailed first.
    QTimer::singleShot(0, this, &WebHost::start);
}

WebHost::~WebHost() = default;

void WebHost::start() {
    Timers& timers = m_config.timers ? *m_config.timers : Timers::system();
    m_startDeadline = timers.once(m_config.startTimeoutMs, [this] {
        if (!m_everLoaded)
            fail(QStringLiteral("pagina nu s-a încărcat în %1 de secunde")
                     .arg(m_config.startTimeoutMs / 1000));
    });
    const Engine& e = engine();
    if (!e.open) {
        fail(QStringLiteral("motorul web nu se poate încărca (%1)").arg(e.error));
        return;
    }
    EngineConfig config;
    config.url = m_config.url;
    config.profile = m_config.profile;
    config.storageName = m_config.storageName;
    config.allowedOrigins = m_config.allowedOrigins;
    config.bridge = m_config.url.scheme() == QLatin1String(kScheme);
    config.bundledRoot = bundledRoot();

    // The engine drops every callback when the page is deleted, and the page
    // dies with this host; the guard covers a callback that deletes the host.
    QPointer<WebHost> self(this);
    EngineCallbacks callbacks;
    callbacks.message = [self](const QString& text) {
        if (self) self->onPageMessage(text);
    };
    callbacks.documentStarted = [self] {
        if (self) self->m_ready = false;
    };
    callbacks.loadFinished = [self](bool ok) {
        if (!self) return;
        if (!ok && !self->m_everLoaded) {
            self->fail(QStringLiteral("pagina nu s-a încărcat"));
            return;
        }
        self->m_everLoaded = self->m_everLoaded || ok;
        if (ok) self->m_startDeadline.reset();
        emit self->loaded(ok);
    };
    callbacks.crashed = [self](const QString& reason) {
        if (!self) return;
        self->m_ready = false;
        if (!self->m_everLoaded)
            self->fail(reason);
        else
            emit self->crashed(reason);
    };
    callbacks.refused = [self](const QUrl& url, bool userClicked) {
        if (!self) return;
        const bool web =
            url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
        if (userClicked && web && self->m_config.openLink) self->m_config.openLink(url);
        if (self) emit self->navigationRefused(url);
    };
    callbacks.data = m_config.data;
    m_page.reset(e.open(config, std::move(callbacks), this));
    layout()->addWidget(m_page->view());
}

void WebHost::fail(const QString& reason) {
    if (!m_startError.isEmpty()) return;
    m_startDeadline.reset();
    m_startReason = reason;
    m_startError = QStringLiteral("Pagina web nu a pornit: ") + reason + QLatin1Char('.');
    m_outbox.clear();
    emit startFailed(m_startError);
}

void WebHost::send(const QString& jsonText) {
    if (!m_startError.isEmpty()) return;
    m_outbox.push_back(jsonText);
    if (m_ready) flush();
}

void WebHost::runScript(const QString& script) {
    if (m_page) m_page->runScript(script);
}

QUrl WebHost::currentUrl() const {
    return m_page ? m_page->url() : QUrl();
}

void WebHost::flush() {
    while (m_ready && m_page && !m_outbox.empty()) {
        const QString text = std::move(m_outbox.front());
        m_outbox.pop_front();
        m_page->post(text);
    }
}

void WebHost::onPageMessage(const QString& text) {
    if (isReadyMessage(text)) {
        m_ready = true;
        // What waited goes first, so it stays ahead of what the caller sends
        // in answer to "ready".
        flush();
        QPointer<WebHost> self(this);
        emit ready();
        if (!self) return;
    }
    emit message(text);
}

} // namespace quorvane::web
