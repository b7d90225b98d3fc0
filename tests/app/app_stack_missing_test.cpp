// Without GStreamer's plugins, the live stack is not made and the reason
// names what is missing. A program of its own: the plugin paths must be set
// before GStreamer first starts in the process.
#include "app/app_services.h"
#include "platform_fixture.h"

#include <QTemporaryDir>

using namespace quorvane;
using namespace quorvane::test;

namespace {

class AppStackMissingTest : public PlatformFixture {};

TEST_F(AppStackMissingTest, NoStackAndTheMissingElementsAreNamed) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    qputenv("GST_PLUGIN_SYSTEM_PATH_1_0", empty.path().toUtf8());
    qputenv("GST_PLUGIN_PATH_1_0", empty.path().toUtf8());
    qputenv("GST_REGISTRY_1_0", empty.filePath("registry.bin").toUtf8());
    AppServices services(*session);
    EXPECT_EQ(services.liveStack(), nullptr);
    EXPECT_EQ(services.liveAudio(), nullptr);
    const QString why = services.liveUnavailable();
    EXPECT_TRUE(why.startsWith(AppServices::liveUnavailableText())) << why.toStdString();
    EXPECT_TRUE(why.contains("webrtcbin")) << why.toStdString();
}

} // namespace
