#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace quorvane {

class AppConfig;
class Session;
class Realtime;
class ParamsService;
class GroupsService;
class CallsService;
class PostsService;
class ChatService;
class DocsService;

// The services a screen may reach. The root view fills it once; the router hands
// it to every page it builds. A service that does not exist yet stays null.
struct AppContext {
    AppConfig* config = nullptr;
    Session* session = nullptr;
    Realtime* realtime = nullptr;
    ParamsService* params = nullptr;
    GroupsService* groups = nullptr;
    CallsService* calls = nullptr;
    PostsService* posts = nullptr;
    ChatService* chat = nullptr;
    DocsService* docs = nullptr;
    // A group's events screen with no entry to create or propose (a
    // supergroup's group); set by the area that owns that screen.
    std::function<QWidget*(const QString& groupId)> plainGroupEvents;
    // Empties the web pages' caches; the Romanian reason when it failed.
    // Unset in a build without web pages, where there is nothing to empty.
    std::function<std::optional<QString>()> clearWebCaches;
};

} // namespace quorvane
