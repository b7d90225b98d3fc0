// Loads a "posts.json" of 2,000 posts of five blocks each through the posts
// service and compares the time with parsing the same file alone; reports the
// memory of the loaded posts, what keeping one more post costs, and the load
// with every post's image on the device against parsing alone.
#include "features/groups/groups_service.h"
#include "features/posts/local_store.h"
#include "features/posts/posts_service.h"
#include "features/signaling/realtime.h"
#include "features/storage/store_client.h"

#include "core/app_config.h"
#include "core/secret_store.h"
#include "core/session.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <malloc.h>

using namespace quorvane;

namespace {

// Also the number each check below expects, so a load that loses posts stops the program instead
// of giving a good time.
constexpr int kPosts = 2000;
constexpr int kMediaBytes = 32 * 1024;

std::string cat(const char* head, const std::string& tail) {
    std::string out(head);
    out.append(tail);
    return out;
}

// Everything follows from i, so each run of the program writes the same posts, and a different i
// gives a different id. The image's hash is that of the decimal number, not of a stored file; the
// part with images replaces it.
Json post(int i) {
    const std::string n = std::to_string(i);
    const std::string hash = cat("sha256:", QCryptographicHash::hash(QByteArray::fromStdString(n),
                                                                     QCryptographicHash::Sha256)
                                                .toHex()
                                                .toStdString());
    char created[32];
    // The remainders keep the date valid for any i from 0 up, with days ending at 28 to suit
    // February. For i = 100 this gives 2026-05-17T04:40:00.000Z, 24 characters that fit the buffer
    // with its end mark.
    std::snprintf(created, sizeof created, "2026-%02d-%02dT%02d:%02d:00.000Z", 1 + i % 12,
                  1 + i % 28, i % 24, i % 60);
    return Json{
        {"schema", 1},
        {"id", cat("pst_bench_", n)},
        {"format", "article"},
        {"author",
         {{"uid", cat("u", std::to_string(i % 17))}, {"name", cat("Autor ", n)}, {"legacyId", i}}},
        {"coauthors", Json::array()},
        {"createdAt", created},
        {"title", cat("Ședința consiliului local, punctul ", n)},
        {"tags", Json::array()},
        {"visibility", {{"type", "group"}, {"groupId", cat("g", std::to_string(i % 9))}}},
        {"comments", true},
        {"text",
         cat("Rezumatul discuției despre bugetul cartierului și lucrările din parc, numărul ",
             cat("", n).append("."))},
        {"blocks",
         {{{"type", "heading"}, {"text", {{{"t", "Pe scurt"}}}}, {"level", 2}},
          {{"type", "text"},
           {"text",
            {{{"t", "Primul paragraf al postării, cu ceva mai mult text decât un titlu."}}}}},
          {{"type", "image"},
           {"media",
            {{"hash", hash},
             {"mime", "image/jpeg"},
             {"size", 183211},
             {"qualities", Json::array()}}},
           {"overlays", Json::array()}},
          {{"type", "text"},
           {"text", {{{"t", "Al doilea paragraf, cu o concluzie și o întrebare pentru vecini?"}}}}},
          {{"type", "link"},
           {"url", cat("https://primaria.example/hotarari/", n)},
           {"title", cat("Hotărârea ", n)}}}},
        {"sections", Json::array()}};
}

// Bytes in use on the heap.
double heapBytes() {
    // The figure covers the whole process, so only the difference between two readings says
    // something about the posts.
    return double(mallinfo2().uordblks);
}

// Works on a copy. Nine values give the fifth smallest and five the third; the twenty of the keep
// loop give the eleventh, the upper of the two middle ones.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double parseFile(const QString& path) {
    QElapsedTimer t;
    t.start();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    const Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
    // The clock stops before the count is checked. Opening and reading the file are included, as
    // they are in the service's load.
    const double ms = double(t.nsecsElapsed()) / 1e6;
    return doc["items"].size() == std::size_t(kPosts) ? ms : -1;
}

} // namespace

// Each failed check ends with its own number from 1 to 5, so the exit code alone says which stage
// broke.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Set before any service exists, and inside a temporary folder that is deleted at the end, so
    // the user's own posts are not touched.
    setSupportFolder(dir.path());
    const QString root = dir.path() + "/content/anon";
    QDir().mkpath(root + "/blobs");

    std::vector<Json> items;
    for (int i = 0; i < kPosts; ++i)
        items.push_back(post(i));
    // The bytes stay in memory after writing because the report needs their size.
    const QByteArray file = QByteArray::fromStdString(Json{{"items", items}}.dump());
    items.clear();
    {
        // The enclosing block closes the file, which flushes it, before the first run reads it
        // back.
        QFile f(root + "/posts.json");
        f.open(QIODevice::WriteOnly);
        f.write(file);
    }

    // Preferences go to a file in the temporary folder and secrets stay in memory, so the run
    // neither reads nor changes the settings of an installed application.
    AppConfig config(std::make_unique<QSettings>(dir.filePath("prefs.ini"), QSettings::IniFormat),
                     std::make_shared<MemorySecretStore>());
    config.setServerUrl("http://127.0.0.1:9");
    Session session(config);
    Realtime realtime(session);
    GroupsService groups(session, realtime);
    StoreClient storeClient(session);

    // Runs alternate between the reference and the service, so a busy machine
    // weighs on both alike.
    std::vector<double> parseMs, loadMs;
    double before = 0, after = 0;
    std::unique_ptr<PostsService> posts;
    for (int run = 0; run < 9; ++run) {
        {
            // Reference: read the file and parse it with the JSON library alone.
            QElapsedTimer t;
            t.start();
            QFile f(root + "/posts.json");
            f.open(QIODevice::ReadOnly);
            const QByteArray bytes = f.readAll();
            const Json doc = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
            parseMs.push_back(double(t.nsecsElapsed()) / 1e6);
            if (doc["items"].size() != std::size_t(kPosts)) return 1;
        }
        // The previous run's service has to go before the heap is read. Otherwise its posts would
        // be counted in before and freed posts would hide the cost of the new ones.
        posts.reset();
        before = heapBytes();
        posts = std::make_unique<PostsService>(session, groups, storeClient);
        QElapsedTimer t;
        double ms = 0;
        // Until the local posts are loaded; the public page is asked for after that.
        QObject::connect(posts.get(), &PostsService::loadedChanged, [&] {
            ms = double(t.nsecsElapsed()) / 1e6;
            after = heapBytes();
        });
        t.start();
        // Naming the returned object keeps it alive to the end of the run instead of dropping it
        // with the statement. No event loop runs here, so the local posts must be loaded by the
        // time the call returns; the check below ends the program if they are not.
        auto loading = posts->load();
        loadMs.push_back(ms);
        if (!posts->loaded() || posts->localPosts().size() != std::size_t(kPosts)) return 2;
    }

    // One more post: the stored format rewrites the file whole (and its previous copy).
    std::vector<double> keepMs;
    // The numbers go on from 2000 to 2019, so each post has a new id and adds to the store. The
    // time is what keep() does before it returns.
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        auto kept = posts->keep(post(kPosts + i));
        keepMs.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    const double parse = median(parseMs), load = median(loadMs), keep = median(keepMs);
    // The service is dropped before the support folder changes, so none that began with the first
    // folder carries on into the second.
    posts.reset();

    // The same posts, each with its own image on the device.
    QTemporaryDir mediaDir;
    setSupportFolder(mediaDir.path());
    const QString mediaRoot = mediaDir.path() + "/content/anon";
    QDir().mkpath(mediaRoot + "/blobs");
    {
        std::vector<Json> withMedia;
        for (int i = 0; i < kPosts; ++i) {
            // The fill letter repeats every 26 posts, so 1 and 27 would both be all 'b'. Writing
            // the number over the first bytes makes each content, and so each hash, different,
            // while the size stays at 32768.
            QByteArray image(kMediaBytes, char('a' + i % 26));
            const QByteArray n = QByteArray::number(i);
            image.replace(0, n.size(), n);
            const QByteArray hex =
                QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex();
            // The file is named by the bare hex of its content's hash; the post refers to it with
            // "sha256:" in front.
            QFile f(mediaRoot + "/blobs/" + QString::fromLatin1(hex));
            f.open(QIODevice::WriteOnly);
            f.write(image);
            Json p = post(i);
            // Index 2 is the image among the five blocks that post() makes, so the order there and
            // this index must change together.
            p["blocks"][2]["media"]["hash"] = cat("sha256:", hex.toStdString());
            p["blocks"][2]["media"]["size"] = kMediaBytes;
            withMedia.push_back(std::move(p));
        }
        QFile f(mediaRoot + "/posts.json");
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray::fromStdString(Json{{"items", withMedia}}.dump()));
    }
    std::vector<double> mediaParseMs, mediaLoadMs;
    for (int run = 0; run < 5; ++run) {
        // Parsing and loading take turns here too, on the larger setup's own file, so the ratio
        // compares work on the same bytes.
        mediaParseMs.push_back(parseFile(mediaRoot + "/posts.json"));
        if (mediaParseMs.back() < 0) return 3;
        posts = std::make_unique<PostsService>(session, groups, storeClient);
        QElapsedTimer t;
        double ms = 0;
        QObject::connect(posts.get(), &PostsService::loadedChanged,
                         [&] { ms = double(t.nsecsElapsed()) / 1e6; });
        t.start();
        auto loading = posts->load();
        mediaLoadMs.push_back(ms);
        // Besides being loaded, the service must list one entry per post in present(), or the time
        // is not reported.
        if (!posts->loaded() || posts->present().size() != kPosts) return 4;
        posts.reset();
    }
    const double mediaParse = median(mediaParseMs), mediaLoad = median(mediaLoadMs);
    // What the load did before: read and hash every image.
    QElapsedTimer hashing;
    // Started before the folder is listed, so the listing counts too. Each file name is the hash
    // expected of its content, and all 2000 images come to 62.5 MB.
    hashing.start();
    for (const QString& name : QDir(mediaRoot + "/blobs").entryList(QDir::Files)) {
        QFile f(mediaRoot + "/blobs/" + name);
        f.open(QIODevice::ReadOnly);
        if (QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex() !=
            name.toLatin1())
            return 5;
    }
    const double hashMs = double(hashing.nsecsElapsed()) / 1e6;

    std::printf("posts.json: %d posts, 5 blocks each, %.1f MB\n", kPosts,
                double(file.size()) / 1048576.0);
    std::printf("parse alone (reference): %.1f ms\n", parse);
    std::printf("load through the service: %.1f ms = %.2fx the reference (goal: within 2x)\n", load,
                load / parse);
    // before and after hold the readings of the last of the nine runs, not a median.
    std::printf("memory of the loaded posts: %.1f MB (%.1fx the file)\n",
                (after - before) / 1048576.0, (after - before) / double(file.size()));
    std::printf("keeping one more post: %.1f ms = %.2fx the reference (whole file rewritten)\n",
                keep, keep / parse);
    std::printf("start-up with %d images on the device (%.1f MB): %.1f ms = %.2fx parsing alone "
                "(%.1f ms; the images' bytes are checked after the load)\n",
                kPosts, double(kPosts) * kMediaBytes / 1048576.0, mediaLoad, mediaLoad / mediaParse,
                mediaParse);
    std::printf(
        "checking every image's bytes, done after the load: %.1f ms = %.2fx parsing alone\n",
        hashMs, hashMs / mediaParse);
    // The ratios are only printed: zero means that every stage ran to its end, whether or not the
    // load stayed within its goal.
    return 0;
}
