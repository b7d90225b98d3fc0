// Which sources a player may open: only http(s) and files the caller chose.
#include "fake_media_player.h"
#include "media/media_source.h"

#include <gtest/gtest.h>

#include "run_task.h"

#include <QCoroTask>
#include <QTemporaryDir>

using namespace quorvane::media;

namespace {

// One case of the table: checkSource must return nothing when allowed is true and a refusal when
// it is false. The name goes into the failure message and becomes the test's suffix, so it must be
// unique and hold only letters, digits or underscores, as GoogleTest requires.
struct SourceRow {
    const char* name;
    MediaSource source;
    bool allowed;
};

bool noPrivate(const QUrl& url) {
    return url.host() != QLatin1String("10.0.0.1");
}

// Takes the source by value, so the hook is set on a copy and the call fits inside a table row.
MediaSource withCheck(MediaSource s) {
    s.allow = noPrivate;
    return s;
}

class SourceRules : public ::testing::TestWithParam<SourceRow> {};

TEST_P(SourceRules, AllowsOnlyWhatTheRuleSays) {
    const auto& row = GetParam();
    const auto refusal = checkSource(row.source);
    EXPECT_EQ(!refusal.has_value(), row.allowed) << row.name;
    // Whichever rule turned the source away, the text must be the same one.
    if (refusal) {
        EXPECT_EQ(*refusal, refusedText());
    }
}

// Neighbouring rows pin each rule from both sides: a path given to file() passes, while a file URL
// given to network() does not. In the headerInjection row the CR LF would start a second header
// line, X-Evil. The closing lambda turns each row's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Table, SourceRules,
    ::testing::Values(
        SourceRow{"https", MediaSource::network(QUrl("https://cdn.example/a.mp4")), true},
        SourceRow{"httpWithHeaders",
                  MediaSource::network(QUrl("http://cdn.example/a.m3u8"),
                                       {{"Referer", "https://x.example/"}, {"Cookie", "a=b"}},
                                       true),
                  true},
        SourceRow{"fileFromData", MediaSource::network(QUrl("file:///etc/passwd")), false},
        SourceRow{"fileHostFromData", MediaSource::network(QUrl("file://server/share/a.mp4")),
                  false},
        SourceRow{"uncFile", MediaSource::file("//server/share/a.mp4"), false},
        SourceRow{"uncBackslash", MediaSource::file("\\\\server\\share\\a.mp4"), false},
        SourceRow{"relativeFile", MediaSource::file("clips/a.mp4"), false},
        SourceRow{"chosenFile", MediaSource::file("/home/ana/a.mp4"), true},
        SourceRow{"ftp", MediaSource::network(QUrl("ftp://cdn.example/a.mp4")), false},
        SourceRow{"rtsp", MediaSource::network(QUrl("rtsp://cdn.example/a")), false},
        SourceRow{"data", MediaSource::network(QUrl("data:video/mp4;base64,AAAA")), false},
        SourceRow{"noHost", MediaSource::network(QUrl("http:///a.mp4")), false},
        SourceRow{"credentials", MediaSource::network(QUrl("http://u:p@cdn.example/a.mp4")), false},
        SourceRow{"checkRefuses", withCheck(MediaSource::network(QUrl("http://10.0.0.1/a.mp4"))),
                  false},
        SourceRow{"checkAllows", withCheck(MediaSource::network(QUrl("http://cdn.example/a.mp4"))),
                  true},
        SourceRow{"headerInjection",
                  MediaSource::network(QUrl("https://cdn.example/a.mp4"),
                                       {{"Referer", "https://x/\r\nX-Evil: 1"}}),
                  false},
        SourceRow{"badHeaderName",
                  MediaSource::network(QUrl("https://cdn.example/a.mp4"), {{"Bad Name", "v"}}),
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// checkAddress returns a refusal or nothing, so EXPECT_TRUE means refused here. A file source
// accepts its own url but not another file.
TEST(SourceRules, APlaylistMayNotPointAtOtherFiles) {
    const auto local = MediaSource::file("/home/ana/a.mp4");
    EXPECT_FALSE(checkAddress(local, local.url).has_value());
    EXPECT_TRUE(checkAddress(local, QUrl::fromLocalFile("/etc/passwd")).has_value());
    const auto remote = withCheck(MediaSource::network(QUrl("https://cdn.example/a.m3u8")));
    EXPECT_TRUE(checkAddress(remote, QUrl::fromLocalFile("/etc/passwd")).has_value());
    // The source itself is on cdn.example, so this refusal shows that the allow hook is asked
    // again for the later address, not just for the one first opened.
    EXPECT_TRUE(checkAddress(remote, QUrl("http://10.0.0.1/seg1.ts")).has_value());
    EXPECT_FALSE(checkAddress(remote, QUrl("https://cdn.example/seg1.ts")).has_value());
}

TEST(FakeMediaPlayer, RecordsAndRefusesLikeTheRealOne) {
    FakeMediaPlayer player;
    int changes = 0;
    player.onChanged = [&] { ++changes; };
    // The refused open throws and also leaves its mark in the status, and the same player must
    // then accept a good source.
    EXPECT_THROW(quorvane::test::run(player.open(MediaSource::network(QUrl("file:///etc/passwd")))),
                 MediaError);
    EXPECT_EQ(player.status().state, PlayState::failed);
    EXPECT_EQ(player.status().error, refusedText());
    quorvane::test::run(player.open(MediaSource::network(QUrl("https://cdn.example/a.mp4"))));
    player.play();
    player.seek(1500);
    player.reachEnd();
    EXPECT_EQ(player.status().state, PlayState::ended);
    // The refused address is recorded too, so it comes first. reachEnd() leaves no entry.
    EXPECT_EQ(player.calls, (QStringList{"open file:///etc/passwd",
                                         "open https://cdn.example/a.mp4", "play", "seek 1500"}));
    // The exact number of notifications is left open; at least one must arrive.
    EXPECT_GT(changes, 0);
}

} // namespace
