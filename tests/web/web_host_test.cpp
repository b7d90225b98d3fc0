// The web host against a scripted page on the bundled scheme (echo.html).
#include "manual_timers.h"
#include "web/web_host.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

// Chromium keeps its threads' and its device monitor's allocations until the
// process ends; it has no symbols, so only its module can be named. Scoped to
// this program, where every leak report checked named no frame of ours.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this hook by its unmangled name and drops a leak when the pattern
    // matches a function, source file or module in its stack.
    return "leak:libQt6WebEngineCore.so\n";
}

using namespace quorvane::web;
using quorvane::test::waitUntil;

namespace {

// Chromium's first start under the sanitizer takes a while.
constexpr int kStartMs = 60000;

// Text that is no JSON object gives an empty object, so its type reads as an empty string and a
// search by type passes over it.
QJsonObject parse(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QString encode(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Create the recorder right after open() and before the event loop runs: signals are not replayed,
// so a ready or a start failure emitted earlier would be lost.
struct Recorder {
    explicit Recorder(WebHost& host) {
        QObject::connect(&host, &WebHost::message,
                         [this](const QString& text) { messages.push_back(text); });
        QObject::connect(&host, &WebHost::startFailed,
                         [this](const QString& text) { error = text; });
        QObject::connect(&host, &WebHost::navigationRefused,
                         [this](const QUrl& url) { refused.push_back(url); });
    }
    // Parses the whole list again on each call and keeps arrival order, which the tests index
    // into. Take the result into a local before a loop over large messages.
    QList<QJsonObject> ofType(const QString& type) const {
        QList<QJsonObject> out;
        for (const QString& text : messages) {
            const QJsonObject object = parse(text);
            if (object.value("type").toString() == type) out.push_back(object);
        }
        return out;
    }
    // Kept as raw text, so that a test can compare a message character for character and not just
    // its parsed fields.
    QStringList messages;
    QString error;
    QList<QUrl> refused;
};

class WebHostTest : public ::testing::Test {
protected:
    // Returns before the page has loaded, as loading needs the event loop. A test can therefore
    // attach its recorder, or send messages, ahead of the page's ready.
    std::unique_ptr<WebHost> open(WebHostConfig config = {}) {
        if (config.url.isEmpty()) config.url = bundledUrl("test/echo.html");
        auto host = std::make_unique<WebHost>(std::move(config));
        // The fixed size puts the centre at (200, 150), the point whose colour one test reads and
        // which another test clicks.
        host->resize(400, 300);
        host->show();
        return host;
    }
};

TEST_F(WebHostTest, ReadyThenEchoesWhatTheAppSends) {
    auto host = open();
    Recorder rec(*host);
    // The error is streamed after the wait has given up, so a start failure reported meanwhile
    // appears in the test's output.
    ASSERT_TRUE(waitUntil([&] { return host->isReady(); }, kStartMs)) << rec.error.toStdString();
    // The ready message itself is passed on, first and unaltered. With an empty list value(0)
    // gives an empty string, so the check fails instead of crashing.
    EXPECT_EQ(rec.messages.value(0), QStringLiteral("{\"type\":\"ready\"}"));
    EXPECT_EQ(host->currentUrl(), bundledUrl("test/echo.html"));

    // Quotes, backslashes, line breaks and non-Latin text arrive intact, and a
    // text the page posts arrives unchanged.
    const QString tricky = QStringLiteral("a\"b\\c\nd</script>ș—😀");
    host->send(encode({{"type", "echo-text"}, {"body", tricky}}));
    ASSERT_TRUE(waitUntil([&] { return !rec.ofType("echo-text").isEmpty(); }, kStartMs));
    // Compares decoded text, so either side may escape it as it likes. The emoji takes two UTF-16
    // units in a QString, so a conversion that breaks surrogate pairs would show here.
    EXPECT_EQ(rec.ofType("echo-text").first().value("body").toString(), tricky);
}

// Emptying the caches reaches the engine of a running page, which goes on.
TEST_F(WebHostTest, EmptiesTheCachesOfARunningPage) {
    WebHostConfig config;
    config.profile = WebProfile::persistent;
    config.storageName = QStringLiteral("cache-test");
    auto host = open(config);
    Recorder rec(*host);
    ASSERT_TRUE(waitUntil([&] { return host->isReady(); }, kStartMs)) << rec.error.toStdString();
    // An empty optional means no error, and it also comes back when no page has opened yet. The
    // wait for ready above is what gives this call a running engine to reach.
    EXPECT_EQ(clearWebCaches(), std::nullopt);
    host->send(encode({{"type", "echo-text"}, {"body", "după"}}));
    ASSERT_TRUE(waitUntil([&] { return !rec.ofType("echo-text").isEmpty(); }, kStartMs));
}

// No GPU here: the page is drawn in software, and drawn.
TEST_F(WebHostTest, DrawsThePageWithoutAGpu) {
    auto host = open();
    Recorder rec(*host);
    ASSERT_TRUE(waitUntil([&] { return host->isReady(); }, kStartMs)) << rec.error.toStdString();
    // Grabs again on each try, because ready says nothing about painting: the first grabs may come
    // before the page's colour is on the widget.
    EXPECT_TRUE(
        waitUntil([&] { return host->grab().toImage().pixelColor(200, 150) == QColor(0xc0, 0, 0); },
                  kStartMs));
}

TEST_F(WebHostTest, KeepsOrderBothWaysForAThousandMessages) {
    auto host = open();
    Recorder rec(*host);
    ASSERT_TRUE(waitUntil([&] { return host->isReady(); }, kStartMs)) << rec.error.toStdString();
    for (int n = 0; n < 1000; ++n)
        host->send(encode({{"type", "echo"}, {"n", n}}));
    // Long ones among them travel apart from the short ones; they keep their place.
    host->send(encode({{"type", "burst"}, {"count", 1000}, {"long", 200000}, {"every", 7}}));
    ASSERT_TRUE(waitUntil([&] { return rec.ofType("seq").size() == 1000; }, kStartMs));
    // Parsed once into locals: every seventh body from 0 to 994 is long, 143 bodies of 200000
    // characters, too much to parse again for each of the thousand checks.
    const QList<QJsonObject> echoes = rec.ofType("echo");
    const QList<QJsonObject> seq = rec.ofType("seq");
    // Needs no wait of its own. The burst was requested after the echoes, so if order holds, their
    // answers have all arrived before the last seq.
    ASSERT_EQ(echoes.size(), 1000);
    for (int n = 0; n < 1000; ++n) {
        ASSERT_EQ(echoes[n].value("n").toInt(), n);
        ASSERT_EQ(seq[n].value("n").toInt(), n);
        ASSERT_EQ(seq[n].value("body").toString().size(), n % 7 == 0 ? 200000 : 0);
    }
}

// Long messages to the page travel apart from the short ones and keep their
// place among them, also when the page is sent them before it is ready.
TEST_F(WebHostTest, LongMessagesToThePageKeepTheirPlace) {
    auto host = open();
    Recorder rec(*host);
    // Every third body is long, with its own length and letter: n = 27 gives 100027 times 'b', n =
    // 28 an empty string. Two long bodies that changed places would not compare equal.
    const auto body = [](int n) {
        return n % 3 == 0 ? QString(100000 + n, QLatin1Char('a' + n % 26)) : QString();
    };
    constexpr int count = 30;
    // Sent straight after open(), without running the event loop, so the messages are handed over
    // before the page can be ready.
    for (int n = 0; n < count; ++n)
        host->send(encode({{"type", "echo"}, {"n", n}, {"body", body(n)}}));
    ASSERT_TRUE(waitUntil([&] { return rec.ofType("echo").size() == count; }, kStartMs))
        << rec.error.toStdString();
    const QList<QJsonObject> echoes = rec.ofType("echo");
    for (int n = 0; n < count; ++n) {
        ASSERT_EQ(echoes[n].value("n").toInt(), n);
        ASSERT_EQ(echoes[n].value("body").toString(), body(n)) << n;
    }
}

// A new document of the page says ready again and then hears, short and
// long, what the application sends it.
TEST_F(WebHostTest, ANewDocumentHearsTheMessagesSentAfterItsReady) {
    auto host = open();
    Recorder rec(*host);
    ASSERT_TRUE(waitUntil([&] { return host->isReady(); }, kStartMs)) << rec.error.toStdString();
    // The query keeps the scheme, host and path, so the navigation stays within the origin, yet
    // currentUrl() can tell the second document from the first.
    QUrl next = bundledUrl("test/echo.html");
    next.setQuery("second");
    host->send(encode({{"type", "go"}, {"url", next.toString()}}));
    // Counts ready messages, since the first document's is already in the list; the second shows
    // that the new document is listening.
    ASSERT_TRUE(waitUntil([&] { return rec.ofType("ready").size() == 2; }, kStartMs));
    const QString body(200000, QLatin1Char('z'));
    host->send(encode({{"type", "echo"}, {"n", 1}, {"body", body}}));
    host->send(encode({{"type", "echo"}, {"n", 2}}));
    ASSERT_TRUE(waitUntil([&] { return rec.ofType("echo").size() == 2; }, kStartMs));
    EXPECT_EQ(rec.ofType("echo")[0].value("body").toString(), body);
    EXPECT_EQ(rec.ofType("echo")[1].value("n").toInt(), 2);
    EXPECT_EQ(host->currentUrl(), next);
}

TEST_F(WebHostTest, CarriesTwentyMegabytesBothWays) {
    auto host = open();
    Recorder rec(*host);
    ASSERT_TRUE(waitUntil([&] { return host->isReady(); }, kStartMs)) << rec.error.toStdString();
    QString body(20 * 1024 * 1024, QLatin1Char('x'));
    // One odd character in 20971520 equal ones: without it, pieces joined in the wrong order would
    // still compare equal.
    body[12345] = QLatin1Char('y');
    host->send(encode({{"type", "echo"}, {"n", 1}, {"body", body}}));
    ASSERT_TRUE(waitUntil([&] { return !rec.ofType("echo").isEmpty(); }, kStartMs));
    EXPECT_EQ(rec.ofType("echo").first().value("body").toString(), body);
}

TEST_F(WebHostTest, HoldsMessagesUntilThePageSaysReady) {
    WebHostConfig config;
    QUrl url = bundledUrl("test/echo.html");
    url.setQuery("delay=300");
    config.url = url;
    auto host = open(config);
    Recorder rec(*host);
    for (int n = 0; n < 3; ++n)
        host->send(encode({{"type", "echo"}, {"n", n}}));
    ASSERT_TRUE(waitUntil([&] { return rec.ofType("echo").size() == 3; }, kStartMs))
        << rec.error.toStdString();
    // No echo may come before ready in the list, or the host has let a message through too early.
    EXPECT_EQ(parse(rec.messages.first()).value("type").toString(), "ready");
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(rec.ofType("echo")[n].value("n").toInt(), n);
        // The flag comes from the page's own reply. A reply without it reads as false and fails
        // too.
        EXPECT_TRUE(rec.ofType("echo")[n].value("afterReady").toBool()) << n;
    }
}

TEST_F(WebHostTest, RefusesNavigationToAnotherOrigin) {
    WebHostConfig config;
    QList<QUrl> opened;
    config.openLink = [&](const QUrl& url) { opened.push_back(url); };
    auto host = open(config);
    Recorder rec(*host);
    ASSERT_TRUE(waitUntil([&] { return host->isReady(); }, kStartMs)) << rec.error.toStdString();
    // The .invalid domain is reserved and does not resolve, so even a navigation let through would
    // reach no real site.
    const QUrl outside("https://outside.invalid/page");
    host->send(encode({{"type", "go"}, {"url", outside.toString()}}));
    ASSERT_TRUE(waitUntil([&] { return !rec.refused.isEmpty(); }, kStartMs));
    EXPECT_EQ(rec.refused.first(), outside);
    // A script's navigation is no click of the user: nothing goes to the browser.
    EXPECT_TRUE(opened.isEmpty());
    // The page is still there and still answers.
    host->send(encode({{"type", "echo"}, {"n", 7}}));
    ASSERT_TRUE(waitUntil([&] { return !rec.ofType("echo").isEmpty(); }, kStartMs));
    EXPECT_EQ(host->currentUrl(), bundledUrl("test/echo.html"));

    // The user's click on an outside link goes to the caller's link opener.
    QWidget* input = host->childAt(200, 150);
    ASSERT_NE(input, nullptr);
    // The click must go to the child widget under the point, in that widget's own coordinates,
    // hence mapFrom.
    QTest::mouseClick(input, Qt::LeftButton, {}, input->mapFrom(host.get(), QPoint(200, 150)));
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }, kStartMs));
    // Comparing the whole list also shows that the click opened one link and that the script's
    // earlier navigation was not added late.
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://outside.invalid/clicked")});
    EXPECT_EQ(host->currentUrl(), bundledUrl("test/echo.html"));
}

TEST_F(WebHostTest, CallersHandlerAnswersDataRequests) {
    WebHostConfig config;
    QList<QUrl> asked;
    config.data = [&](const QUrl& url, const DataReply& reply) {
        // Recorded before the path is looked at, so the list also holds requests the handler
        // declines; the last check of this test relies on that.
        asked.push_back(url);
        if (!url.path().startsWith("/data/")) return false;
        if (url.path() == "/data/missing") {
            reply.fail();
            return true;
        }
        // Answered later, as a download would be.
        QTimer::singleShot(
            10, [reply, url] { reply.send("text/plain", "bytes of " + url.path().toUtf8()); });
        // True claims the request although no answer exists yet; the copied reply completes it 10
        // ms later. False leaves it to the bundled files.
        return true;
    };
    auto host = open(config);
    Recorder rec(*host);
    ASSERT_TRUE(waitUntil([&] { return host->isReady(); }, kStartMs)) << rec.error.toStdString();

    host->send(encode({{"type", "xhr"}, {"url", "quorvane://app/data/tile/1/2/3"}}));
    ASSERT_TRUE(waitUntil([&] { return rec.ofType("xhr").size() == 1; }, kStartMs));
    EXPECT_EQ(rec.ofType("xhr")[0].value("status").toInt(), 200);
    EXPECT_EQ(rec.ofType("xhr")[0].value("body").toString(), "bytes of /data/tile/1/2/3");

    host->send(encode({{"type", "xhr"}, {"url", "quorvane://app/data/missing"}}));
    ASSERT_TRUE(waitUntil([&] { return rec.ofType("xhr").size() == 2; }, kStartMs));
    EXPECT_NE(rec.ofType("xhr")[1].value("status").toInt(), 200);

    // Not the handler's: the bundled files answer, and the page itself is one.
    host->send(encode({{"type", "xhr"}, {"url", "quorvane://app/test/echo.html"}}));
    ASSERT_TRUE(waitUntil([&] { return rec.ofType("xhr").size() == 3; }, kStartMs));
    EXPECT_EQ(rec.ofType("xhr")[2].value("status").toInt(), 200);
    EXPECT_TRUE(rec.ofType("xhr")[2].value("body").toString().contains("scripted page"));
    EXPECT_TRUE(asked.contains(QUrl("quorvane://app/test/echo.html")));
}

TEST_F(WebHostTest, APageThatNeverLoadsIsTheStartError) {
    WebHostConfig config;
    config.url = bundledUrl("test/missing.html");
    auto host = open(config);
    Recorder rec(*host);
    ASSERT_TRUE(waitUntil([&] { return !rec.error.isEmpty(); }, kStartMs));
    // Pins the fixed opening of the message and leaves the reason after it free.
    EXPECT_TRUE(rec.error.startsWith("Pagina web nu a pornit: ")) << rec.error.toStdString();
    EXPECT_EQ(host->startError(), rec.error);
    EXPECT_FALSE(host->isReady());
}

TEST_F(WebHostTest, APageThatHangsFailsAtTheDeadline) {
    quorvane::test::ManualTimers timers;
    WebHostConfig config;
    config.url = bundledUrl("test/hang.html");
    // The deadline follows this hand-driven clock, so the real time spent waiting below does not
    // count towards it. The timers are declared before the host because they must outlive it.
    config.timers = &timers;
    config.startTimeoutMs = 30000;
    // The page's own document is never answered.
    bool asked = false;
    // The assignment yields true, so the request is claimed while its reply is dropped unused, and
    // the load stays pending.
    config.data = [&](const QUrl&, const DataReply&) { return asked = true; };
    auto host = open(config);
    Recorder rec(*host);
    ASSERT_TRUE(waitUntil([&] { return asked; }, kStartMs));
    // 29000 ms must leave the host still waiting; the next 1000 reach exactly 30000, where the
    // error is due.
    timers.advance(29000);
    EXPECT_TRUE(rec.error.isEmpty());
    timers.advance(1000);
    EXPECT_EQ(rec.error, "Pagina web nu a pornit: pagina nu s-a încărcat în 30 de secunde.");
}

TEST_F(WebHostTest, TornDownWithMessagesInFlight) {
    for (int round = 0; round < 3; ++round) {
        auto host = open();
        Recorder rec(*host);
        ASSERT_TRUE(waitUntil([&] { return host->isReady(); }, kStartMs))
            << rec.error.toStdString();
        host->send(encode({{"type", "burst"}, {"count", 20000}, {"long", 100000}, {"every", 100}}));
        for (int n = 0; n < 200; ++n)
            host->send(encode({{"type", "echo"}, {"n", n}}));
        // Waits for the first of 20000 answers, so that the host is destroyed while the rest are
        // still on their way.
        ASSERT_TRUE(waitUntil([&] { return !rec.ofType("seq").isEmpty(); }, kStartMs));
        host.reset();
        // Lets late events arrive after the host is gone. Nothing is asserted: a touch of the
        // destroyed host would show as a crash or a sanitizer report.
        quorvane::test::settle(200);
    }
}

} // namespace
