#pragma once

// One bundled office page in a shown web host, with what it posted: the
// office page tests' way of sending the application's messages and reading
// the answers.

#include "manual_timers.h"
#include "web/web_host.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace quorvane::test {

using web::bundledUrl;
using web::WebHost;
using web::WebHostConfig;

// Chromium's first start under the sanitizer takes a while.
constexpr int kWaitMs = 90000;

inline QJsonObject parse(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

inline QString encode(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

inline QString jsString(const QString& text) {
    // A JSON string literal is a JavaScript one too.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// One office page in a shown host, with what it posted.
class OfficePage {
public:
    explicit OfficePage(const QString& page) {
        WebHostConfig config;
        config.url = bundledUrl(QStringLiteral("office/") + page);
        host = std::make_unique<WebHost>(std::move(config));
        host->resize(900, 700);
        QObject::connect(host.get(), &WebHost::message, host.get(),
                         [this](const QString& text) { messages.push_back(text); });
        QObject::connect(host.get(), &WebHost::startFailed, host.get(),
                         [this](const QString& text) { error = text; });
        host->show();
    }

    bool ready() {
        return waitUntil([&] { return host->isReady() || !error.isEmpty(); }, kWaitMs) &&
               host->isReady();
    }

    QList<QJsonObject> ofType(const QString& type) const {
        QList<QJsonObject> out;
        for (const QString& text : messages) {
            const QJsonObject object = parse(text);
            if (object.value("type").toString() == type) out.push_back(object);
        }
        return out;
    }

    // Waits for the next message of one of the types after what came so far.
    QJsonObject next(const QStringList& types, const std::function<void()>& send) {
        const qsizetype from = messages.size();
        send();
        QJsonObject found;
        waitUntil(
            [&] {
                for (qsizetype i = from; i < messages.size(); ++i) {
                    const QJsonObject object = parse(messages[i]);
                    if (types.contains(object.value("type").toString())) {
                        found = object;
                        return true;
                    }
                }
                return false;
            },
            kWaitMs);
        return found;
    }

    QJsonObject load(const QString& name, const QByteArray& bytes, bool readOnly) {
        return next({"loaded", "error"}, [&] {
            host->send(encode({{"type", "load"},
                               {"name", name},
                               {"b64", QString::fromLatin1(bytes.toBase64())},
                               {"readOnly", readOnly}}));
        });
    }

    // The "mode" answer and the page errors posted before it.
    std::pair<QJsonObject, QStringList> askToEdit() {
        const qsizetype from = messages.size();
        const QJsonObject mode = next({"mode"}, [&] {
            host->send(encode({{"type", "mode"}, {"edit", true}}));
        });
        QStringList errors;
        for (qsizetype i = from; i < messages.size(); ++i)
            if (const QJsonObject m = parse(messages[i]); m.value("type") == "page-error")
                errors << m.value("text").toString();
        return {mode, errors};
    }

    std::optional<QByteArray> exportBytes() {
        const int id = ++m_exports;
        QJsonObject answer;
        const qsizetype from = messages.size();
        host->send(encode({{"type", "export"}, {"id", id}}));
        waitUntil(
            [&] {
                for (qsizetype i = from; i < messages.size(); ++i) {
                    const QJsonObject m = parse(messages[i]);
                    if (m.value("id").toInt() == id) {
                        answer = m;
                        return true;
                    }
                }
                return false;
            },
            kWaitMs);
        if (answer.value("type") != "exported") return std::nullopt;
        return QByteArray::fromBase64(answer.value("b64").toString().toLatin1());
    }

    // The value of a JavaScript expression, through the page's own channel.
    QJsonValue eval(const QString& expression) {
        const int n = ++m_probes;
        host->runScript(QStringLiteral("quorvane.post({type: 'probe', n: %1, value: (function () "
                                       "{ try { return (%2); } catch (e) { return 'threw ' + e; } "
                                       "})()})")
                            .arg(n)
                            .arg(expression));
        QJsonValue value;
        waitUntil(
            [&] {
                for (const QJsonObject& m : ofType("probe"))
                    if (m.value("n").toInt() == n) {
                        value = m.value("value");
                        return true;
                    }
                return false;
            },
            kWaitMs);
        return value;
    }

    // Asks until the expression holds; for what the page does in its own time.
    bool evalUntil(const QString& expression) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kWaitMs)
            if (eval(expression) == QJsonValue(true)) return true;
        return false;
    }

    // Waits until the page shows dark pixels (text drawn), then saves it.
    void screenshot(const QString& file) {
        QImage image;
        waitUntil(
            [&] {
                image = host->grab().toImage();
                for (int y = 0; y < image.height(); y += 2)
                    for (int x = 0; x < image.width(); x += 2)
                        if (qGray(image.pixel(x, y)) < 80) return true;
                return false;
            },
            kWaitMs);
        const QString dir = qEnvironmentVariable("QUORVANE_TEST_OUT");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        image.save(dir + QLatin1Char('/') + file);
    }

    std::unique_ptr<WebHost> host;
    QStringList messages;
    QString error;

private:
    int m_exports = 0;
    int m_probes = 0;
};

// Where keys typed into the page's view go.
inline QWidget* keyTarget(WebHost& host) {
    for (QWidget* child : host.findChildren<QWidget*>())
        if (child->inherits("QWebEngineView")) return child->focusProxy();
    return nullptr;
}

} // namespace quorvane::test
