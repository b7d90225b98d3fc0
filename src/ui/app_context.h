#pragma once

#include <QString>
#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace quorvane {

namespace rtc {
class RtcStack;
}
class AudioRecording;
class DeviceProbe;

class AppConfig;
class Session;
class Realtime;
class ParamsService;
class GroupsService;
class CallsService;
class PostsService;
class ChatService;
class DocsService;
class OfficeFrame;

// The services a screen may reach. The root view fills it once; the router hands
// it to every page it builds. A service that does not exist yet stays null.
// What a live page needs of the platform: the one live stack and the relay
// audio beside it (null where this build or machine has none, `unavailable`
// then says why), and the owner that keeps a session while it leaves after
// its page has gone; it is emptied before the stack goes.
struct LivePlatform {
    rtc::RtcStack* stack = nullptr;
    AudioRecording* audio = nullptr;
    DeviceProbe* probe = nullptr; // the machine's own when null
    QObject* keeper = nullptr;
    QString unavailable;
};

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
    // Makes the page of a document viewer ("docs.html", "pdf.html", …);
    // unset, the viewers make web frames.
    std::function<OfficeFrame*(const QString& page)> officeFrames;
    // Made on the first live page, never at start-up; unset without lives.
    std::function<LivePlatform()> live;
};

} // namespace quorvane
