// The engine library: the only code that includes QtWebEngine. The web host
// loads it with dlopen on its first page and reaches it through two functions,
// quorvane_web_engine_open and quorvane_web_engine_clear_caches.
#include "web_engine.h"

#include <QBuffer>
#include <QChildEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QPointer>
#include <QUuid>
#include <QWebChannel>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <deque>
#include <memory>
#include <optional>

namespace quorvane::web {
namespace {

// Names the page a request on the bundled scheme comes from, so that the one
// scheme handler of a profile can hand it to that page's data handler.
constexpr char kPageHeader[] = "X-Quorvane-Page";

// A text this long goes to the page apart from the channel, which would
// encode it as JSON on this side and parse it on the other: the page fetches
// it from /.bridge/<page>/<token> on the bundled scheme.
constexpr qsizetype kHeldFrom = 65536;
constexpr char kHeldPath[] = "/.bridge/";

class Bridge;
class PageImpl;

QHash<QByteArray, QPointer<QObject>>& pages() {
    static QHash<QByteArray, QPointer<QObject>> registry;
    return registry;
}

QString& bundledRoot() {
    static QString root;
    return root;
}

// Once per process, before the first profile exists: the scheme is registered
// before Chromium's context starts and locks the scheme list.
void startOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QString bundledFile(const QString& root, const QUrl& url) {
    const QString path = QDir::cleanPath(url.path());
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QLatin1String("/../")) ||
        path.endsWith(QLatin1String("/..")))
        return {};
    const QString resource = QStringLiteral(":/web") + path;
    if (QFileInfo(resource).isFile()) return resource;
    if (root.isEmpty()) return {};
    const QString file = QDir::cleanPath(root + path);
    if (!file.startsWith(QDir::cleanPath(root) + QLatin1Char('/'))) return {};
    return QFileInfo(file).isFile() ? file : QString();
}

class SchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override;
};

struct Profiles {
    QPointer<QWebEngineProfile> offTheRecord;
    QHash<QString, QPointer<QWebEngineProfile>> persistent;
};

Profiles& profiles() {
    static Profiles made;
    return made;
}

QWebEngineProfile* profileFor(const EngineConfig& config) {
    Profiles& made = profiles();
    QPointer<QWebEngineProfile>& slot = config.profile == WebProfile::persistent
                                            ? made.persistent[config.storageName]
                                            : made.offTheRecord;
    if (!slot) {
        // Profiles live as long as the application: a page must never outlive its
        // profile, and pages come and go.
        slot = config.profile == WebProfile::persistent
                   ? new QWebEngineProfile(config.storageName, qApp)
                   : new QWebEngineProfile(qApp);
        slot->installUrlSchemeHandler(kScheme, new SchemeHandler(slot));
    }
    return slot;
}

class Interceptor final : public QWebEngineUrlRequestInterceptor {
public:
    Interceptor(QByteArray id, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), m_id(std::move(id)) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (info.requestUrl().scheme() == QLatin1String(kScheme))
            info.setHttpHeader(kPageHeader, m_id);
    }

private:
    QByteArray m_id;
};

class Bridge final : public QObject {
    Q_OBJECT
public:
    std::function<void(const QString&)> onPost;
    std::function<void(int)> onPostHeld;
    std::function<void()> onBegin;
    std::function<void()> onListening;
public slots:
    // A new document's bridge is up; what it posts next is its own.
    void begin() {
        if (onBegin) onBegin();
    }
    // The document hears deliver and deliverHeld now.
    void listening() {
        if (onListening) onListening();
    }
    void post(const QString& text) {
        if (onPost) onPost(text);
    }
    // A long text waits in the page under this number.
    void postHeld(int number) {
        if (onPostHeld) onPostHeld(number);
    }
signals:
    void deliver(const QString& text);
    // A long text, to fetch from this address.
    void deliverHeld(const QString& url);
};

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

class Page final : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}
    std::function<bool(const QUrl&, NavigationType)> allow;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override {
        return allow ? allow(url, type) : false;
    }
};

// Chromium calls a script's navigation a link click too: only a click or key
// the user gave the view shortly before makes a refused link the user's, to
// hand to the browser. It watches the view and the widgets the engine adds.
class InputWatch final : public QObject {
public:
    explicit InputWatch(QWidget* view) : QObject(view) { watch(view); }
    bool recent() const { return m_last.isValid() && m_last.elapsed() < 1000; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (auto* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
                watch(child);
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::TouchEnd:
            m_last.start();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watch(QObject* object) {
        object->installEventFilter(this);
        for (QObject* child : object->children())
            if (child->isWidgetType()) watch(child);
    }
    QElapsedTimer m_last;
};

class PageImpl final : public QObject, public EnginePage {
public:
    PageImpl(const EngineConfig& config, EngineCallbacks callbacks, QWidget* parent)
        : m_config(config), m_callbacks(std::move(callbacks)) {
        static quint64 next = 0;
        m_id = QByteArray::number(++next);
        pages().insert(m_id, this);
        m_view = new QWebEngineView(parent);
        m_input = new InputWatch(m_view);
        m_page = new Page(profileFor(config), m_view);
        // Only a data handler needs to know the page of a request; without
        // one, requests need not stop at the interceptor.
        if (m_callbacks.data) m_page->setUrlRequestInterceptor(new Interceptor(m_id, m_page));
        m_page->allow = [this](const QUrl& url, QWebEnginePage::NavigationType type) {
            if (allowed(url)) return true;
            if (m_callbacks.refused)
                m_callbacks.refused(url, type == QWebEnginePage::NavigationTypeLinkClicked &&
                                             m_input->recent());
            return false;
        };
        QObject::connect(m_page, &QWebEnginePage::newWindowRequested, this,
                         [this](QWebEngineNewWindowRequest& request) {
                             if (m_callbacks.refused)
                                 m_callbacks.refused(request.requestedUrl(),
                                                     request.isUserInitiated() &&
                                                         m_input->recent());
                         });
        QObject::connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            if (m_callbacks.loadFinished) m_callbacks.loadFinished(ok);
        });
        QObject::connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
                         [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                             if (status == QWebEnginePage::NormalTerminationStatus) return;
                             if (m_callbacks.crashed)
                                 m_callbacks.crashed(QStringLiteral("procesul paginii s-a oprit"));
                         });
        if (config.bridge) installBridge();
        m_view->setPage(m_page);
        m_page->setUrl(config.url);
    }

    ~PageImpl() override {
        m_alive.reset();
        pages().remove(m_id);
        m_callbacks = {};
        if (m_bridge) {
            m_bridge->onPost = nullptr;
            m_bridge->onPostHeld = nullptr;
            m_bridge->onBegin = nullptr;
            m_bridge->onListening = nullptr;
        }
        delete m_view;
    }

    QWidget* view() override { return m_view; }
    void post(const QString& text) override {
        if (!m_bridge) return;
        // Until the document listens, a signal would reach nobody.
        if (!m_listening) {
            m_outbox.push_back(text);
            return;
        }
        send(text);
    }
    void runScript(const QString& script) override { m_page->runJavaScript(script); }
    QUrl url() const override { return m_page->url(); }

    const DataHandler& data() const { return m_callbacks.data; }
    // A long text waiting for the page to fetch it, once.
    std::optional<QByteArray> takeHeld(const QString& token) {
        const auto found = m_heldOut.find(token);
        if (found == m_heldOut.end()) return std::nullopt;
        QByteArray text = std::move(found.value());
        m_heldOut.erase(found);
        return text;
    }

private:
    bool allowed(const QUrl& url) const {
        if (url == QUrl(QStringLiteral("about:blank"))) return true;
        if (sameOrigin(url, m_config.url)) return true;
        for (const QUrl& origin : m_config.allowedOrigins)
            if (sameOrigin(url, origin)) return true;
        return false;
    }

    void installBridge() {
        auto* channel = new QWebChannel(m_page);
        m_bridge = new Bridge;
        m_bridge->setParent(channel);
        m_bridge->onPost = [this](const QString& text) {
            m_inbox.push_back({false, text});
            deliverInbox();
        };
        m_bridge->onPostHeld = [this](int number) {
            // Taken in its turn: what the page posts after it waits behind it.
            m_inbox.push_back({true, std::nullopt});
            const std::size_t slot = m_inboxTaken + m_inbox.size() - 1;
            m_page->runJavaScript(
                QStringLiteral("window.quorvane.take(%1)").arg(number), QWebEngineScript::MainWorld,
                [this, slot, alive = std::weak_ptr<bool>(m_alive)](const QVariant& value) {
                    if (alive.expired() || slot < m_inboxTaken) return;
                    // A text that is gone (the document went) is skipped.
                    Incoming& incoming = m_inbox[slot - m_inboxTaken];
                    incoming.waiting = false;
                    if (value.typeId() == QMetaType::QString) incoming.text = value.toString();
                    deliverInbox();
                });
        };
        m_bridge->onBegin = [this] {
            // What waits was meant for the document that went.
            m_listening = false;
            m_outbox.clear();
            m_heldOut.clear();
            if (m_callbacks.documentStarted) m_callbacks.documentStarted();
        };
        m_bridge->onListening = [this] {
            m_listening = true;
            std::weak_ptr<bool> alive = m_alive;
            while (!m_outbox.empty() && m_listening) {
                const QString text = std::move(m_outbox.front());
                m_outbox.pop_front();
                send(text);
                if (alive.expired()) return;
            }
        };
        channel->registerObject(QStringLiteral("bridge"), m_bridge);
        m_page->setWebChannel(channel);

        // Read once: the same for every page.
        static const QString source = [] {
            QString text;
            for (const char* name : {":/qtwebchannel/qwebchannel.js", ":/quorvane/web/bridge.js"}) {
                QFile file(QString::fromLatin1(name));
                if (file.open(QIODevice::ReadOnly))
                    text += QString::fromUtf8(file.readAll()) + '\n';
            }
            return text;
        }();
        QWebEngineScript script;
        script.setName(QStringLiteral("quorvane-bridge"));
        script.setSourceCode(source);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(false);
        m_page->scripts().insert(script);
    }

    void send(const QString& text) {
        if (text.size() < kHeldFrom) {
            emit m_bridge->deliver(text);
            return;
        }
        const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_heldOut.insert(token, text.toUtf8());
        emit m_bridge->deliverHeld(QLatin1String(kScheme) + QLatin1String("://") +
                                   QLatin1String(kHost) + QLatin1String(kHeldPath) +
                                   QString::fromLatin1(m_id) + QLatin1Char('/') + token);
    }

    // The page's messages in arrival order; a held one waits until taken.
    struct Incoming {
        bool waiting = false;
        std::optional<QString> text;
    };
    void deliverInbox() {
        while (!m_inbox.empty() && !m_inbox.front().waiting) {
            const std::optional<QString> text = std::move(m_inbox.front().text);
            m_inbox.pop_front();
            ++m_inboxTaken;
            // Only the page's own documents speak to the application.
            if (!text || !sameOrigin(m_page->url(), m_config.url)) continue;
            std::weak_ptr<bool> alive = m_alive;
            if (m_callbacks.message) m_callbacks.message(*text);
            if (alive.expired()) return;
        }
    }

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::deque<Incoming> m_inbox;
    std::size_t m_inboxTaken = 0; // messages that left the inbox
    bool m_listening = false;
    std::deque<QString> m_outbox;         // until the document listens
    QHash<QString, QByteArray> m_heldOut; // long texts for the page to fetch, by token
    EngineConfig m_config;
    EngineCallbacks m_callbacks;
    QByteArray m_id;
    QWebEngineView* m_view = nullptr;
    InputWatch* m_input = nullptr;
    Page* m_page = nullptr;
    Bridge* m_bridge = nullptr;
};

void SchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    auto* page =
        static_cast<PageImpl*>(pages().value(job->requestHeaders().value(kPageHeader)).data());
    if (url.host() != QLatin1String(kHost)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (const QString path = url.path(); path.startsWith(QLatin1String(kHeldPath))) {
        const QStringList parts = path.mid(int(qstrlen(kHeldPath))).split(QLatin1Char('/'));
        auto* owner = parts.size() == 2
                          ? static_cast<PageImpl*>(pages().value(parts[0].toLatin1()).data())
                          : nullptr;
        std::optional<QByteArray> text = owner ? owner->takeHeld(parts[1]) : std::nullopt;
        if (!text) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* buffer = new QBuffer(job);
        buffer->setData(std::move(*text));
        job->reply("text/plain;charset=utf-8", buffer);
        return;
    }
    if (page && page->data()) {
        QPointer<QWebEngineUrlRequestJob> guard(job);
        auto done = std::make_shared<bool>(false);
        DataReply reply{[guard, done](const QByteArray& mime, const QByteArray& body) {
                            if (*done || !guard) return;
                            *done = true;
                            auto* buffer = new QBuffer(guard);
                            buffer->setData(body);
                            guard->reply(mime, buffer);
                        },
                        [guard, done] {
                            if (*done || !guard) return;
                            *done = true;
                            guard->fail(QWebEngineUrlRequestJob::UrlNotFound);
                        }};
        if (page->data()(url, reply)) return;
    }
    const QString file = bundledFile(bundledRoot(), url);
    QFile in(file);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(in.readAll());
    job->reply(QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toUtf8(),
               buffer);
}

} // namespace
} // namespace quorvane::web

extern "C" Q_DECL_EXPORT quorvane::web::EnginePage*
quorvane_web_engine_open(const quorvane::web::EngineConfig& config,
                         quorvane::web::EngineCallbacks callbacks, QWidget* parent) {
    quorvane::web::startOnce();
    quorvane::web::bundledRoot() = config.bundledRoot;
    return new quorvane::web::PageImpl(config, std::move(callbacks), parent);
}

// Empties the HTTP cache of every profile made so far; cookies and storage,
// where the logins live, stay.
extern "C" Q_DECL_EXPORT bool quorvane_web_engine_clear_caches(QString* error) {
    quorvane::web::Profiles& made = quorvane::web::profiles();
    QList<QWebEngineProfile*> all;
    if (made.offTheRecord) all << made.offTheRecord;
    for (const auto& p : std::as_const(made.persistent))
        if (p) all << p;
    for (QWebEngineProfile* profile : all)
        profile->clearHttpCache();
    if (error) error->clear();
    return true;
}

#include "web_engine_page.moc"
