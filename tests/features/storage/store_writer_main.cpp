// A member's device that only writes: chat messages, group posts and their
// deletions, sent as fast as it can through the sync store. The sync store's
// kill test runs it against its fake platform and kills it at random points.
//
//   store_writer <server url> <token> <support folder> <group id> <label> <count>
//
// Prints "ready" once started, then one line per action done.
#include "core/app_config.h"
#include "core/secret_store.h"
#include "core/session.h"
#include "features/chat/chat_service.h"
#include "features/groups/groups_service.h"
#include "features/params/params_service.h"
#include "features/posts/local_store.h"
#include "features/posts/posts_service.h"
#include "features/signaling/realtime.h"
#include "features/storage/store_client.h"
#include "features/storage/store_sync.h"

#include "run_task.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTimer>
#include <cstdio>
#include <memory>

using namespace quorvane;
using test::run;

namespace {

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7) {
        std::fprintf(stderr, "store_writer: six arguments expected\n");
        return 2;
    }
    const QString group = args[4];
    const QString label = args[5];
    const int count = args[6].toInt();
    setSupportFolder(args[3]);

    AppConfig config(std::make_unique<QSettings>(args[3] + "/writer.ini", QSettings::IniFormat),
                     std::make_shared<MemorySecretStore>());
    run(config.load());
    config.setServerUrl(args[1]);
    Session session(config);
    session.api().setToken(args[2]);
    run(session.refreshMe());
    Realtime hub(session);
    ParamsService params(session);
    GroupsService groups(session, hub);
    StoreClient client(session);
    PostsService posts(session, groups, client);
    ChatService chat(session, params);
    StoreSync sync(session, hub, groups, posts, chat, params, client);
    // Wired as the application wires them.
    const auto release = [&sync](const QStringList& ids, bool written) {
        sync.release(ids, written);
    };
    posts.enqueuePost = [&sync](const Json& post) { sync.enqueuePost(post, true); };
    posts.enqueueGone = [&sync](const std::vector<Json>& gone) { sync.enqueueGone(gone, true); };
    posts.releaseQueued = release;
    chat.enqueueChat = [&sync](const Json& message) { sync.enqueueChat(message, true); };
    chat.releaseQueued = release;

    run(groups.refresh());
    run(posts.load());
    run(chat.load());
    run(sync.start());
    say("ready");

    for (int i = 0; i < count; ++i) {
        const QString text = QStringLiteral("%1-%2").arg(label).arg(i);
        try {
            if (i % 3 != 2) {
                run(chat.send(group, text));
                say("chat " + text);
            } else if (i % 9 != 8) {
                PostDraft draft;
                draft.visibility = VisibilityType::group;
                draft.groupId = group;
                draft.text = text;
                say("post " + run(posts.publish(draft)));
            } else {
                // The oldest of the writer's posts goes, for everyone.
                const std::vector<Json> kept = posts.localPosts();
                if (!kept.empty()) {
                    run(posts.deletePost(Post::fromJson(kept.back()), true));
                    say("deleted");
                }
            }
        } catch (const std::exception& e) {
            say(QStringLiteral("failed %1: %2").arg(text, QString::fromUtf8(e.what())));
        }
    }
    for (int i = 0; i < 200 && sync.pending() > 0; ++i) {
        pause(10);
        run(sync.flush());
    }
    say("end");
    return 0;
}
