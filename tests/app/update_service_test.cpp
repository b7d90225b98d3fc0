/*
 * Checks how the update service builds its addresses, how it reads the release manifest and when
 * the user may be asked to update. The service tests script the manifest's reply on the faked
 * server and run latest() against it, while the rules at the end are plain functions called with
 * fixed values.
 */
#include "features/update/update_service.h"
#include "platform_fixture.h"

using namespace quorvane;
using namespace quorvane::test;

using UpdateServiceTest = PlatformFixture;

TEST_F(UpdateServiceTest, ManifestAddressAndDownloadStayInTheFolder) {
    config->setServerUrl(platform.url()); // setServerUrl drops trailing slashes itself
    UpdateService service(*config);
    EXPECT_EQ(service.releaseUri(),
              platform.url() + "/download/" + UpdateService::releaseFile(Env::current()));
    EXPECT_EQ(UpdateService::releaseFile(AppEnv::prod), "tessaly-prod-arm64.version.json");
    AppRelease r;
    // The file name is encoded as one segment: its slashes become %2F, ? becomes %3F and = becomes
    // %3D. The dots may stay, because with no bare slash beside them they no longer climb out of
    // /download/.
    r.file = "../../api/me?x=1";
    EXPECT_EQ(service.apkUri(r), platform.url() + "/download/..%2F..%2Fapi%2Fme%3Fx%3D1");
}

TEST_F(UpdateServiceTest, LatestReadsTheManifest) {
    const QString path = "/download/" + UpdateService::releaseFile(Env::current());
    // A fractional build is cut and not rounded, so 680.7 reads as 680.
    platform.server.setReply(
        "GET", path,
        fake::Reply::json({{"version", "0.1.680p"}, {"build", 680.7}, {"file", "q.zip"}}));
    UpdateService service(*config);
    const AppRelease r = run(service.latest());
    EXPECT_EQ(r.build, 680);
    EXPECT_EQ(r.version, "0.1.680p");
    EXPECT_FALSE(r.builtAt.has_value());
    // No "/api" prefix and no token on the manifest request.
    EXPECT_TRUE(platform.server.last("GET", path)->header("authorization").isEmpty());

    // A missing build reads as 0, unlike one of the wrong type: the string "680" below is a
    // failure.
    platform.server.setReply("GET", path, fake::Reply::json({{"version", "x"}}));
    EXPECT_EQ(run(service.latest()).build, 0);

    for (auto [reply, text] : std::vector<std::pair<fake::Reply, QString>>{
             {fake::Reply::empty(404), "Exception: serverul nu are informația de versiune (404)"},
             {fake::Reply::json({{"build", "680"}}), ""},
             {fake::Reply::raw(200, "<html>"), ""},
             {fake::Reply::json(Json::array()), ""}}) {
        platform.server.setReply("GET", path, reply);
        try {
            run(service.latest());
            ADD_FAILURE() << "no failure";
        } catch (const Failure& e) {
            // The text is compared only for rows that give one; the others need just a Failure.
            if (!text.isEmpty()) {
                EXPECT_EQ(e.text(), text);
            }
        }
    }
}

TEST(UpdateRules, AskLimitAndPaths) {
    EXPECT_TRUE(mayAskUpdate(false, std::nullopt, 0));
    EXPECT_FALSE(mayAskUpdate(true, std::nullopt, 0));
    // The pause between two asks is 60000: 60999 - 1000 = 59999 is too soon, 61000 - 1000 = 60000
    // is allowed.
    EXPECT_FALSE(mayAskUpdate(false, 1000, 60999));
    EXPECT_TRUE(mayAskUpdate(false, 1000, 61000));
    // The near misses matter: /lives is not under /live/, /calendar is not a call screen though
    // /call-setup is, and / counts only as the whole path.
    for (const char* p : {"/", "/live/12", "/call/incoming", "/call-setup", "/precheck/3"})
        EXPECT_FALSE(updateAskAllowedOn(p)) << p;
    for (const char* p : {"/home", "/calendar", "/groups/5", "/lives"})
        EXPECT_TRUE(updateAskAllowedOn(p)) << p;
}
