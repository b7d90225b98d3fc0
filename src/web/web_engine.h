#pragma once

// The seam between the web host and the engine library that wraps
// QtWebEngine. The engine library is loaded with dlopen on the first page, so
// that a start that never shows a page maps nothing of Chromium. Only plain Qt
// types cross this seam; both sides are built by the same compiler from the
// same tree.
//
// Guarantees of the engine side:
//  1. Every call and callback happens on the UI thread.
//  2. Page messages reach `message` in the order the page posted them.
//  3. After the page object is deleted no callback fires.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QWidget;

namespace quorvane::web {

// The scheme of the application's bundled pages: quorvane://app/<path>.
inline constexpr char kScheme[] = "quorvane";
inline constexpr char kHost[] = "app";

enum class WebProfile {
    offTheRecord, // nothing stays on disk (outside embeds)
    persistent,   // cookies and storage kept under a name
};

// Answers one request of a page on the bundled scheme; either call may come
// later (after an await), at most one of them counts, and both are safe after
// the request went away.
struct DataReply {
    std::function<void(const QByteArray& mime, const QByteArray& body)> send;
    std::function<void()> fail;
};
// True when the handler took the request; false lets the bundled files answer.
using DataHandler = std::function<bool(const QUrl& url, const DataReply& reply)>;

struct EngineConfig {
    QUrl url;
    WebProfile profile = WebProfile::offTheRecord;
    QString storageName;
    QList<QUrl> allowedOrigins;
    bool bridge = true;
    QString bundledRoot; // the installed web folder
};

struct EngineCallbacks {
    std::function<void(const QString& text)> message;
    // A new document of the page runs the bridge (not called for a refused
    // navigation, which leaves the document as it was).
    std::function<void()> documentStarted;
    std::function<void(bool ok)> loadFinished;
    std::function<void(const QString& reason)> crashed;
    std::function<void(const QUrl& url, bool userClicked)> refused;
    DataHandler data;
};

class EnginePage {
public:
    virtual ~EnginePage() = default;
    virtual QWidget* view() = 0;
    virtual void post(const QString& text) = 0;
    virtual void runScript(const QString& script) = 0;
    virtual QUrl url() const = 0;
};

using EngineOpen = EnginePage* (*)(const EngineConfig&, EngineCallbacks, QWidget* parent);
// Empties the caches of the pages' profiles; false with the reason on failure.
using EngineClearCaches = bool (*)(QString* error);

} // namespace quorvane::web
