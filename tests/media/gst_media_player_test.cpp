// The GStreamer player against clips this test encodes, from files and from
// a loopback HTTP server that wants a Referer and a cookie on every request.
#include "gstkit/gst_start.h"
#include "media/gst/gst_media_player.h"
#include "run_task.h"
#include "ui/kit/video_view.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvane;
using namespace quorvane::media;
using quorvane::media::gst::GstMediaPlayer;

namespace {

constexpr auto kReferer = "https://portal.example/pagina";
constexpr auto kCookie = "sesiune=abc123";

// Runs a pipeline description to its end; the clips last three seconds.
bool encode(const QString& description) {
    // GStreamer has to be started before gst_parse_launch() can build anything, and encode() is
    // the first to need it here.
    gstkit::startGstreamer();
    GError* error = nullptr;
    GstElement* p = gst_parse_launch(description.toUtf8().constData(), &error);
    if (!p) {
        ADD_FAILURE() << (error ? error->message : "parse failed");
        if (error) g_error_free(error);
        return false;
    }
    gst_element_set_state(p, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(p);
    // Waiting for EOS matters because the muxers finish their files on it. No message within 60
    // seconds gives null, which counts as a failure just like an error message.
    GstMessage* m = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND,
                                               GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = m && GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS;
    if (m) gst_message_unref(m);
    gst_object_unref(bus);
    // An element must be back in the NULL state before its last reference goes; this also closes
    // the output file.
    gst_element_set_state(p, GST_STATE_NULL);
    gst_object_unref(p);
    return ok;
}

// Serves the clips folder. Every request is logged with whether it carried
// the expected headers; one without them gets 403.
class ClipServer : public QObject {
public:
    struct Request {
        QByteArray path;
        bool withHeaders;
    };
    explicit ClipServer(QString root) : m_root(std::move(root)) {
        // No port is given, so the system picks a free one; url() and the @PORT@ replacement ask
        // serverPort() for it.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path);
    }
    QList<Request> requests;

private:
    void serve(QTcpSocket* s) {
        // TCP may deliver a request head in pieces, so the bytes gather per socket until the blank
        // line that ends the head has come.
        QByteArray& buffer = m_pending[s];
        buffer += s->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QByteArray head = buffer.left(end);
        buffer.remove(0, end + 4);
        const QList<QByteArray> lines = head.split('\n');
        // "GET /clip.mp4 HTTP/1.1" gives "clip.mp4": the second word without its slash. value()
        // yields an empty array where a word is absent, so a malformed line does not index out of
        // range.
        const QByteArray path = lines.value(0).split(' ').value(1).mid(1);
        QByteArray referer, cookie, range;
        for (const QByteArray& raw : lines.mid(1)) {
            const QByteArray line = raw.trimmed();
            const int colon = line.indexOf(':');
            const QByteArray name = line.left(colon).toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "referer") referer = value;
            // Cookies spread over several header lines are joined as one line would carry them,
            // which is why the check below looks for kCookie inside the text instead of comparing
            // the whole.
            if (name == "cookie") cookie = cookie.isEmpty() ? value : cookie + "; " + value;
            if (name == "range") range = value;
        }
        const bool withHeaders = referer == kReferer && cookie.contains(kCookie);
        // Logged before any answer is chosen, so refused, redirected and missing paths show up in
        // requests too; the failure tests depend on that.
        requests << Request{path, withHeaders};
        if (!withHeaders) return reply(s, "403 Forbidden", {}, "");
        // "moved/clip.webm" is sent on to "/clip.webm" on this same server, so the client comes
        // back with a second request that must carry the headers again.
        if (path.startsWith("moved/"))
            return reply(s, "302 Found", "Location: /" + path.mid(6) + "\r\n", "");
        if (path.startsWith("away/"))
            return reply(s, "302 Found", "Location: http://10.0.0.1/" + path.mid(5) + "\r\n", "");
        const bool cut = path.startsWith("cut/");
        QFile file(m_root + "/" + QString::fromUtf8(cut ? path.mid(4) : path));
        if (!file.open(QIODevice::ReadOnly)) return reply(s, "404 Not Found", {}, "");
        QByteArray body = file.readAll();
        // The playlists are written once for a suite, while each test has a server with its own
        // port, so the port is filled in on serving. This has to precede the length and range
        // arithmetic, since it changes the size of the body.
        body.replace("@PORT@", QByteArray::number(m_server.serverPort()));
        qint64 from = 0;
        // Only the start of the range is used: "bytes=400-599" gives 400, and the answer runs from
        // there to the end of the file.
        if (range.startsWith("bytes=")) from = range.mid(6).split('-').value(0).toLongLong();
        from = std::clamp<qint64>(from, 0, body.size());
        const QByteArray part = body.mid(from);
        QByteArray extra = "Accept-Ranges: bytes\r\n";
        const QByteArray status = from > 0 ? "206 Partial Content" : "200 OK";
        // For a body of 1000 bytes asked from 400, this says "bytes 400-999/1000" and the
        // Content-Length is 600. The last position is inclusive, hence the size less one.
        if (from > 0)
            extra += "Content-Range: bytes " + QByteArray::number(from) + "-" +
                     QByteArray::number(body.size() - 1) + "/" + QByteArray::number(body.size()) +
                     "\r\n";
        if (cut) {
            // The whole length announced, a part sent, then the connection goes.
            s->write("HTTP/1.1 " + status + "\r\nContent-Length: " +
                     QByteArray::number(part.size()) + "\r\n" + extra + "\r\n");
            // A retry from further on gets nothing at all.
            if (from == 0) s->write(part.left(part.size() / 8));
            // abort() throws away what is still in the write buffer, so the partial body has to be
            // flushed to the system first.
            s->flush();
            s->abort();
            return;
        }
        reply(s, status, extra, part);
    }
    void reply(QTcpSocket* s, const QByteArray& status, const QByteArray& extra,
               const QByteArray& body) {
        // The connection stays open after a reply; Content-Length is what tells the client where
        // the body ends.
        s->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                 "\r\n" + extra + "\r\n" + body);
    }

    QString m_root;
    QTcpServer m_server;
    // Request bytes received so far on each connection whose head is not complete yet.
    QHash<QTcpSocket*, QByteArray> m_pending;
};

// Counts GStreamer's complaints (a failed assertion inside it) while alive.
class CriticalWatch {
public:
    CriticalWatch() {
        // GLib takes a plain function, so the lambda captures nothing and gets the object through
        // the user data pointer. The handler holds that pointer until the destructor removes it,
        // so the watch must outlive no longer than its own scope, with the player declared after
        // it and destroyed before it.
        m_handler = g_log_set_handler(
            "GStreamer", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
            [](const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
                static_cast<CriticalWatch*>(data)->messages << QString::fromUtf8(message);
            },
            this);
    }
    ~CriticalWatch() { g_log_remove_handler("GStreamer", m_handler); }
    QStringList messages;

private:
    guint m_handler = 0;
};

// Shared ground for the tests: the clips are made once per suite, the server anew for each test,
// so its request log starts empty. GoogleTest runs the suite setup for each derived suite as well,
// so dir and ok are set again for GstPlayerClips and GstPlayerFailures.
class GstPlayer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        const QString d = dir->path();
        QDir(d).mkpath("hls");
        // 90 frames at 30 a second are 3 seconds, the length the duration check expects. The
        // sound, 140 buffers of 1024 samples at 48000 a second, lasts about 2.99 seconds, so
        // neither stream outlasts the other by much.
        const QString video = "videotestsrc num-buffers=90 ! video/x-raw,width=320,height=240,"
                              "framerate=30/1 ! videoconvert ! ";
        const QString audio = "audiotestsrc num-buffers=140 ! audio/x-raw,rate=48000,channels=1 ! "
                              "audioconvert ! ";
        // The chain stops at the first clip that fails. A keyframe every 30 frames lets the HLS
        // sink cut about once a second, giving the three segments counted later; with no limit on
        // files or playlist length, all of them stay listed. The HLS clip has no sound branch,
        // which PlaysAFileWithoutSound relies on.
        ok = encode(video +
                    "openh264enc gop-size=30 ! h264parse ! mp4mux faststart=true name=m ! "
                    "filesink location=" +
                    d + "/clip.mp4 " + audio + "avenc_aac ! aacparse ! m.") &&
             encode(video +
                    "vp8enc keyframe-max-dist=30 deadline=1 ! webmmux name=m ! "
                    "filesink location=" +
                    d + "/clip.webm " + audio + "opusenc ! m.") &&
             encode(video +
                    "openh264enc gop-size=30 ! h264parse ! hlssink2 target-duration=1 "
                    "max-files=0 playlist-length=0 location=" +
                    d + "/hls/seg%05d.ts playlist-location=" + d + "/hls/playlist.m3u8");
        // A master playlist whose variant lives at an address the check refuses.
        QFile master(d + "/hls/master.m3u8");
        ok = ok && master.open(QIODevice::WriteOnly) &&
             master.write("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=500000,RESOLUTION=320x240\n"
                          "http://10.0.0.1/playlist.m3u8\n") > 0;
        // Closing writes out what QFile still buffers, so that the server later reads the whole
        // playlist.
        master.close();
        // The same variant named by a host the check refuses, on this server.
        QFile other(d + "/hls/other.m3u8");
        ok = ok && other.open(QIODevice::WriteOnly) &&
             other.write("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=500000,RESOLUTION=320x240\n"
                         "http://localhost:@PORT@/hls/playlist.m3u8\n") > 0;
        other.close();
        // A master playlist whose variant is redirected to a refused address.
        QFile redirected(d + "/hls/redirected.m3u8");
        // The variant's address is on the allowed host and passes a check of the playlist's text;
        // only the redirect behind "away/" leads to the refused one.
        ok = ok && redirected.open(QIODevice::WriteOnly) &&
             redirected.write("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=500000,RESOLUTION=320x240\n"
                              "/away/hls/playlist.m3u8\n") > 0;
        redirected.close();
        // A master playlist whose one variant is the playlist beside it.
        QFile local(d + "/hls/local.m3u8");
        ok = ok && local.open(QIODevice::WriteOnly) &&
             local.write("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=500000,RESOLUTION=320x240\n"
                         "playlist.m3u8\n") > 0;
        local.close();
        // A playlist whose segments live at an address the check refuses.
        QFile good(d + "/hls/playlist.m3u8");
        if (ok && good.open(QIODevice::ReadOnly)) {
            QByteArray text = good.readAll();
            text.replace("seg", "http://10.0.0.1/seg");
            QFile bad(d + "/hls/away.m3u8");
            ok = bad.open(QIODevice::WriteOnly) && bad.write(text) > 0;
        }
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override {
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // its clips or with GStreamer elements missing.
        ASSERT_TRUE(ok) << "the test clips could not be made";
        ASSERT_TRUE(GstMediaPlayer::missingElements().isEmpty());
        server = std::make_unique<ClipServer>(dir->path());
    }

    MediaSource network(const QString& path) {
        // Builds a source with the headers that ClipServer demands; the last argument says whether
        // the path names a playlist.
        auto s = MediaSource::network(
            QUrl(server->url(path)),
            {{"Referer", kReferer}, {"Cookie", kCookie}, {"User-Agent", "Quorvane-test"}},
            path.endsWith(".m3u8"));
        s.allow = [](const QUrl& url) {
            return url.host() != QLatin1String("10.0.0.1") &&
                   url.host() != QLatin1String("localhost");
        };
        return s;
    }
    // fakesink lets the tests run on a machine with no sound device.
    static GstMediaPlayer::Options quiet() { return {.audioSink = "fakesink"}; }
    // Keeps the event loop turning while it waits. ClipServer lives in this thread and answers
    // through signals, so a plain sleep would leave its requests unserved.
    static bool waitFor(const std::function<bool()>& done, int ms = 20000) {
        return QTest::qWaitFor(done, ms);
    }
    // Opens and returns the failure text, empty when it opened.
    static QString openError(GstMediaPlayer& player, MediaSource source) {
        // Only MediaError becomes a text; another exception goes on and fails the test.
        try {
            test::run(player.open(std::move(source)));
        } catch (const MediaError& e) {
            return e.text();
        }
        return {};
    }

    static inline QTemporaryDir* dir = nullptr;
    static inline bool ok = false;
    std::unique_ptr<ClipServer> server;
};

struct ClipRow {
    const char* name;
    const char* path; // under the clips folder
    bool http;
};

class GstPlayerClips : public GstPlayer, public ::testing::WithParamInterface<ClipRow> {};

TEST_P(GstPlayerClips, ShowsFramesSeeksAndEnds) {
    const auto& row = GetParam();
    CriticalWatch watch;
    GstMediaPlayer player(quiet());
    VideoView view;
    view.resize(160, 120);
    player.onFrame = [&view](const QImage& frame) { view.setFrame(frame); };
    const auto source =
        row.http ? network(row.path) : MediaSource::file(dir->path() + "/" + row.path);
    ASSERT_EQ(openError(player, source), QString());
    // The player has not been told to play yet: the first frame must come from opening alone, and
    // the state below must still be paused.
    ASSERT_TRUE(waitFor([&] { return !view.frame().isNull(); }));
    EXPECT_EQ(view.frame().size(), QSize(320, 240));
    const auto opened = player.status();
    EXPECT_EQ(opened.state, PlayState::paused);
    ASSERT_TRUE(opened.durationMs.has_value());
    EXPECT_NEAR(double(*opened.durationMs), 3000, 250);

    player.seek(2000);
    // Accepts positions strictly between 1000 and 3000, since a seek may land on a nearby
    // keyframe. The starting position 0 is outside, so the wait cannot end before the seek has
    // taken effect.
    ASSERT_TRUE(waitFor([&] { return std::abs(player.status().positionMs - 2000) < 1000; }));
    player.play();
    // Counted from here so that frames shown by opening and seeking do not pass for playback; at
    // least four new ones are needed.
    const quint64 before = player.framesShown();
    ASSERT_TRUE(waitFor([&] { return player.framesShown() > before + 3; }));
    // For a clip of 3000 ms this goes to 2700, leaving a short stretch to play until the end is
    // reached by itself.
    player.seek(*opened.durationMs - 300);
    ASSERT_TRUE(waitFor([&] { return player.status().state == PlayState::ended; }));
    EXPECT_EQ(player.status().error, QString());
    // The frames the view holds leave the sink free to take the caps of the
    // next ones (after a seek they come again).
    EXPECT_TRUE(watch.messages.isEmpty()) << watch.messages.join('\n').toStdString();

    if (row.http) {
        ASSERT_FALSE(server->requests.isEmpty());
        // Covers each request of the run, so playlists, segments, range requests and followed
        // redirects must all carry both headers.
        for (const auto& r : server->requests)
            EXPECT_TRUE(r.withHeaders) << r.path.constData();
        if (QByteArray(row.path).endsWith(".m3u8")) {
            int segments = 0;
            for (const auto& r : server->requests)
                segments += r.path.endsWith(".ts");
            EXPECT_GE(segments, 3);
        }
    }
}

// hlsMaster goes through a master playlist to its relative variant, and redirectFollowed through a
// 302 to the same host: both must still open, in contrast to the refused rows further down.
INSTANTIATE_TEST_SUITE_P(Table, GstPlayerClips,
                         ::testing::Values(ClipRow{"mp4File", "clip.mp4", false},
                                           ClipRow{"webmFile", "clip.webm", false},
                                           ClipRow{"mp4Http", "clip.mp4", true},
                                           ClipRow{"webmHttp", "clip.webm", true},
                                           ClipRow{"hlsHttp", "hls/playlist.m3u8", true},
                                           ClipRow{"hlsMaster", "hls/local.m3u8", true},
                                           ClipRow{"redirectFollowed", "moved/clip.webm", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailRow {
    const char* name;
    const char* path;
    QString (*text)();
    // Compared as a part of the path. Rows with nothing to forbid use "-", which occurs in none of
    // the paths they request.
    const char* neverRequested; // a path that no request may reach
};

class GstPlayerFailures : public GstPlayer, public ::testing::WithParamInterface<FailRow> {};

// The failure must be told twice with the same text: by the exception from open() and by the
// status left behind.
TEST_P(GstPlayerFailures, GiveTheirError) {
    const auto& row = GetParam();
    GstMediaPlayer player(quiet());
    const QString error = openError(player, network(row.path));
    EXPECT_EQ(error, row.text());
    EXPECT_EQ(player.status().state, PlayState::failed);
    EXPECT_EQ(player.status().error, row.text());
    for (const auto& r : server->requests)
        EXPECT_FALSE(r.path.contains(row.neverRequested)) << r.path.constData();
}

// In segmentRefused and variantHostRefused the forbidden part would show up in this server's log
// if the check came too late. variantRedirectRefused cannot forbid "playlist", because the request
// that receives the redirect has it in its path.
INSTANTIATE_TEST_SUITE_P(
    Table, GstPlayerFailures,
    ::testing::Values(FailRow{"notFound", "missing.mp4", notFoundText, "-"},
                      FailRow{"cutConnection", "cut/clip.webm", connectionText, "-"},
                      FailRow{"redirectRefused", "away/clip.mp4", refusedText, "-"},
                      FailRow{"segmentRefused", "hls/away.m3u8", refusedText, ".ts"},
                      FailRow{"variantRefused", "hls/master.m3u8", refusedText, "-"},
                      FailRow{"variantRedirectRefused", "hls/redirected.m3u8", refusedText, "-"},
                      FailRow{"variantHostRefused", "hls/other.m3u8", refusedText, "playlist"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file without sound (a playlist's segment) opens, plays and ends: nothing
// waits for sound that never comes.
TEST_F(GstPlayer, PlaysAFileWithoutSound) {
    GstMediaPlayer player(quiet());
    quint64 frames = 0;
    player.onFrame = [&frames](const QImage&) { ++frames; };
    ASSERT_EQ(openError(player, MediaSource::file(dir->path() + "/hls/seg00000.ts")), QString());
    EXPECT_EQ(player.status().state, PlayState::paused);
    player.play();
    ASSERT_TRUE(waitFor([&] { return player.status().state == PlayState::ended; }));
    // The counter includes the frame shown while paused, so more than three means that playback
    // delivered some as well.
    EXPECT_GT(frames, 3u);
    EXPECT_EQ(player.status().videoSize, QSize(320, 240));
}

TEST_F(GstPlayer, RefusesWhatDataMayNotOpen) {
    // A file URL given as a network source, a scheme other than HTTP and a network share given as
    // a file: each must be refused with the same text.
    for (const auto& source : {MediaSource::network(QUrl::fromLocalFile(dir->path() + "/clip.mp4")),
                               MediaSource::network(QUrl("ftp://127.0.0.1/clip.mp4")),
                               MediaSource::file("//server/share/clip.mp4")}) {
        GstMediaPlayer player(quiet());
        EXPECT_EQ(openError(player, source), refusedText()) << source.url.toString().toStdString();
        EXPECT_EQ(player.status().state, PlayState::failed);
    }
}

TEST_F(GstPlayer, RequestsWithoutTheHeadersAreRefusedByTheServer) {
    GstMediaPlayer player(quiet());
    auto source = network("clip.mp4");
    // With the headers gone, ClipServer answers 403, which the player reports as a connection
    // failure and not as a missing file.
    source.headers.clear();
    EXPECT_EQ(openError(player, source), connectionText());
    ASSERT_FALSE(server->requests.isEmpty());
    EXPECT_FALSE(server->requests.first().withHeaders);
}

TEST_F(GstPlayer, GoingAwayWhileOpeningEndsTheOpening) {
    auto player = std::make_unique<GstMediaPlayer>(quiet());
    QString error;
    bool done = false;
    // The lambda is kept in a named variable because the coroutine reaches its captures through
    // the closure, which must live until the coroutine ends.
    auto body = [&]() -> QCoro::Task<> {
        try {
            co_await player->open(network("clip.webm"));
        } catch (const MediaError& e) {
            error = e.text();
        }
        done = true;
    };
    auto opening = body();
    // The player goes while its open() is still pending. The waiting coroutine must be resumed
    // with a MediaError; if it were left suspended, done would stay false and the wait below would
    // run out.
    player.reset();
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
