// The web host against a bare QWebEngineView in the same run: the time from
// opening a bundled page to its "ready", and the round trip of a 1 MB and a
// 20 MB message against encoding and decoding the message's JSON alone.
#include "core/json.h"
#include "web/web_host.h"
#include "web/web_prepare.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quorvane;
using namespace quorvane::web;

namespace {

// Runs the event loop until done() holds. The condition is tested before the clock, so one that
// already holds returns true without processing events; the limit is tested between passes, so a
// slow handler can overrun ms.
bool waitFor(const std::function<bool()>& done, int ms = 120000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

WebHostConfig benchPage() {
    WebHostConfig config;
    config.url = bundledUrl("bench/page.html");
    return config;
}

// Takes a copy, so sorting leaves the caller's samples in order. The vector must not be empty: of
// 5 samples index 2 is the middle one, of 4 it is the upper of the middle two.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The same page for the bare view, from memory, on a profile of its own.
class PageHandler final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        // A URL path of /bench/page.html opens :/web/bench/page.html in the application's
        // resources.
        QFile file(QStringLiteral(":/web") + job->requestUrl().path());
        if (!file.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The engine reads the buffer after this function has returned, so it lives on the heap
        // and is deleted with the job that owns it.
        auto* buffer = new QBuffer(job);
        buffer->setData(file.readAll());
        job->reply("text/html", buffer);
    }
};

double hostToReady() {
    QElapsedTimer t;
    // Started before the host is built, so construction and show() count towards the time.
    t.start();
    WebHost host(benchPage());
    host.resize(800, 600);
    host.show();
    if (!waitFor([&] { return host.isReady() || !host.startError().isEmpty(); })) return -1;
    return t.nsecsElapsed() / 1e6;
}

double bareToReady(QWebEngineProfile* profile) {
    QElapsedTimer t;
    t.start();
    QWebEngineView view;
    auto* page = new QWebEnginePage(profile, &view);
    view.setPage(page);
    view.resize(800, 600);
    view.show();
    bool ready = false;
    // Connected before setUrl(), so no title is missed. Once set, ready stays set even if the
    // title changes again.
    QObject::connect(page, &QWebEnginePage::titleChanged, [&](const QString& title) {
        ready = ready || title == QLatin1String("ready");
    });
    page->setUrl(bundledUrl("bench/page.html"));
    if (!waitFor([&] { return ready; })) return -1;
    return t.nsecsElapsed() / 1e6;
}

void roundTrips(WebHost& host, qsizetype size) {
    // The letter x needs no escaping in JSON, so the encoded text is size bytes plus the short
    // envelope.
    const Json message = {{"type", "echo"}, {"body", std::string(size, 'x')}};
    constexpr int rounds = 5;
    std::vector<double> trip, alone;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        const Json decoded = parseJson(dumpJson(message));
        alone.push_back(t.nsecsElapsed() / 1e6);
        if (decoded.size() != 2) std::abort();

        bool back = false;
        // The lambda refers to this round's locals, so it is disconnected before they go out of
        // scope. Matching both type and length keeps other messages from ending the wait.
        auto connection = QObject::connect(&host, &WebHost::message, [&](const QString& text) {
            const Json reply = parseJson(text.toUtf8());
            back = reply.value("type", "") == "echo" &&
                   reply.value("body", "").size() == static_cast<size_t>(size);
        });
        // From here the time covers encoding, the conversion to UTF-16, both crossings and parsing
        // the reply.
        t.restart();
        host.send(QString::fromUtf8(dumpJson(message)));
        waitFor([&] { return back; });
        trip.push_back(t.nsecsElapsed() / 1e6);
        QObject::disconnect(connection);
    }
    std::printf("%5.0f MB message round trip: %8.1f ms, JSON encode+decode alone %7.1f ms: "
                "%.2fx (goal <= 3x)\n",
                size / 1e6, median(trip), median(alone), median(trip) / median(alone));
}

} // namespace

int main(int argc, char** argv) {
    prepareWebEngine();
    QApplication app(argc, argv);

    // The first page starts Chromium for both sides; it is not counted.
    const double first = hostToReady();
    std::printf("first page (Chromium's start): %.1f ms\n", first);

    // A profile made without a storage name is off the record; all the bare views share this one,
    // and it outlives their pages.
    auto* bareProfile = new QWebEngineProfile(&app);
    bareProfile->installUrlSchemeHandler(kScheme, new PageHandler(bareProfile));

    constexpr int rounds = 15;
    std::vector<double> hosted, bare;
    for (int round = 0; round < rounds; ++round) {
        // The two sides take turns, so a slow spell of the machine falls on both.
        bare.push_back(bareToReady(bareProfile));
        hosted.push_back(hostToReady());
    }
    std::printf("open to ready, median of %d: host %.1f ms, bare view %.1f ms: %.2fx "
                "(goal <= 1.1x)\n",
                rounds, median(hosted), median(bare), median(hosted) / median(bare));

    WebHost host(benchPage());
    host.show();
    waitFor([&] { return host.isReady(); });
    roundTrips(host, 1'000'000);
    roundTrips(host, 20'000'000);
    return 0;
}
