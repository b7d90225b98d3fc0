/*
 * Runs one participant's side of a live: it connects to the server, joins, and turns server
 * messages into session state and calls on the peer engine. Messages arrive in dispatch, wait in a
 * queue, and pump passes them one at a time through runLimited to handle; guessed candidates have
 * a queue of their own. The engine is made in onJoined, so link and stage work needs a "joined"
 * reply first. Screen shares, stage changes and endings can overlap while coroutines are
 * suspended, and the counter m_shareRound tells a share that is still starting that it is out of
 * date.
 */
#include "live_session.h"

#include "live_handover.h"

#include "features/live/stage_arrange.h"

#include "core/app_config.h"
#include "core/latch.h"
#include "core/session.h"
#include "signaling/signaling_client.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

// Error codes that end the session in handle, where the code itself becomes the end code. An error
// with another code only shows a toast.
const QStringList kEndingErrors{"live_ended", "live_not_found", "banned", "live_not_started",
                                "private_live"};

// A missing key gives an empty list, while a value that is present but not a list throws, which
// fails the whole message.
QList<qint64> numberList(const Json& obj, const char* key) {
    QList<qint64> out;
    const Json* v = read::find(obj, key);
    if (!v) return out;
    if (!v->is_array())
        throw JsonTypeError(QStringLiteral("Mesaj neașteptat: cheia \"%1\" nu este o listă.")
                                .arg(QString::fromUtf8(key)));
    for (const auto& item : *v)
        out << read::toInteger(item, key);
    return out;
}

template <typename R> QList<R> recordList(const Json& obj, const char* key) {
    const auto items = livemsg::records<R>(obj, key);
    return QList<R>(items.begin(), items.end());
}

// Brings a server number into int range before narrowing, so a slot of 5000000000 becomes 1000000
// instead of some unrelated wrapped value.
int clampInt(qint64 v) {
    return int(std::clamp<qint64>(v, -1000000, 1000000));
}

// A capture nobody takes: its tracks stop and it goes, failures ignored.
QCoro::Task<> dropCapture(rtc::StreamPtr stream) {
    if (!stream) co_return;
    // Audio and video tracks go into one list, and each stop has its own try, so one failing track
    // does not keep the others running or the stream undisposed.
    const auto tracks = stream->audioTracks() + stream->videoTracks();
    for (const auto& t : tracks) {
        try {
            co_await t->stop();
        } catch (...) {
        }
    }
    try {
        co_await stream->dispose();
    } catch (...) {
    }
}

// A text of the "screen" map; a value of another type counts as absent.
std::optional<QString> screenText(const Json& screen, const char* key) {
    const Json* v = read::find(screen, key);
    if (!v || !v->is_string()) return std::nullopt;
    return qs(v->get<std::string>());
}

} // namespace

LiveSession::LiveSession(Session& session, Params params, Deps deps, QObject* parent)
    : QObject(parent), m_session(session), m_params(std::move(params)), m_deps(deps),
      m_capture(deps.rtc) {}

LiveSession::~LiveSession() = default;

bool LiveSession::connected() const {
    return m_signaling && m_signaling->connected();
}

// Gives -1 when no user is signed in, so callers can compare ids without checking for a user
// first.
qint64 LiveSession::myUserId() const {
    const auto& user = m_session.user();
    return user ? user->id : -1;
}

// Looks this user up in the last speaker list the server sent; none means the user is not on
// stage.
std::optional<StageSpeaker> LiveSession::myStage() const {
    const qint64 me = myUserId();
    for (const auto& s : m_stage)
        if (s.userId == me) return s;
    return std::nullopt;
}

QString LiveSession::creatorName() const {
    return livemsg::text(m_live, "creatorName");
}

// Before start has made the signaling client a message is dropped silently, not kept for later.
void LiveSession::send(const Json& message) {
    if (m_signaling) m_signaling->send(message);
}

void LiveSession::notify() {
    if (!m_disposed) emit changed();
}

void LiveSession::showToast(const QString& text) {
    if (!m_disposed) emit toast(text);
}

void LiveSession::debugLine(const QString& text) const {
    qDebug().noquote() << "[p2p live] " + m_params.liveId + ' ' + text;
}

void LiveSession::engineLog(const QString& line) {
    if (m_engine) m_engine->log(line);
}

// Estimates how many children the creator's upload can feed. It takes 85% of the measured speed
// and divides it by 1.3 Mbps plus 0.35 per video guest: 10 Mbps with 3 guests gives 8.5 / 2.35 =
// 3.6, so 3 children. The result stays between 1 and sourceMaxChildren, so 1 Mbps, which floors to
// 0, still gives 1.
int LiveSession::creatorChildren(double uploadMbps, int maxVideoGuests, int sourceMaxChildren) {
    const int most = std::max(1, sourceMaxChildren);
    // Written as a negation so that NaN is caught along with 0 and negative speeds; with no usable
    // measurement the configured maximum is returned as it is.
    if (!(uploadMbps > 0)) return sourceMaxChildren;
    const double n = std::floor(uploadMbps * 0.85 / (maxVideoGuests * 0.35 + 1.3));
    if (!std::isfinite(n)) return most;
    return int(std::clamp(n, 1.0, double(most)));
}

// A quality other than "720p" asks for 640 by 360. The sizes are ideals, so a camera without that
// exact mode can still be opened; only the frame rate has a hard maximum.
Json LiveSession::cameraConstraints(const QString& quality) {
    const bool hd = quality == QStringLiteral("720p");
    return Json{
        {"audio",
         {{"echoCancellation", true}, {"noiseSuppression", true}, {"autoGainControl", true}}},
        {"video",
         {{"facingMode", "user"},
          {"width", {{"ideal", hd ? 1280 : 640}}},
          {"height", {{"ideal", hd ? 720 : 360}}},
          {"frameRate", {{"ideal", 30}, {"max", 30}}}}}};
}

// ---- start, join, leave

QCoro::Task<> LiveSession::start() {
    // The session can be deleted while a coroutine is suspended. Each wait here is therefore
    // followed by a check of this guarded pointer before a member is touched, and the other
    // coroutines of this class follow the same pattern.
    QPointer<LiveSession> self(this);
    debugLine(QStringLiteral("intrare: pregătesc sunetul"));
    co_await m_deps.audio.configure(m_params.isCreator);
    if (!self) co_return;
    debugLine(QStringLiteral("intrare: sunetul e pregătit, mă leg la server"));
    if (m_params.isCreator) {
        // Taking the prepared stream also empties the handover, so a later live cannot pick it up
        // again. The camera is opened here only when nothing was handed over. Either way the
        // stream is ready before the connection, because onJoined needs it to start the source.
        rtc::StreamPtr stream = LiveHandover::takePendingStream();
        if (!stream) {
            stream = co_await creatorMedia();
            if (!self) co_return;
        }
        m_creatorStream = stream;
    }
    m_signaling = new SignalingClient(m_session.api().token().value_or(QString()),
                                      m_session.config().wsUrl(), m_deps.timers, this);
    // Runs on its own timer, beside the queue, so it can still report while pump is suspended
    // inside a slow handler.
    m_watchdog = m_deps.timers.every(kWatchdogMs, [this] { checkStuck(); });
    QObject::connect(m_signaling, &SignalingClient::messageReceived, this,
                     [this](const Json& m) { dispatch(m); });
    QObject::connect(m_signaling, &SignalingClient::connectionChanged, this,
                     [this](bool) { notify(); });
    m_signaling->onReconnect = [this] {
        // Kicked, banned or replaced: joining again would undo what ended it.
        if (m_ended) return;
        // The rejoin takes its turn in the queue, so messages that arrived before the reconnect
        // are handled first and the links are not reset in the middle of one.
        m_queue.push_back(Entry{Json::object(), m_deps.timers.nowMs(), true});
        if (!m_pumping) pump();
    };
    co_await m_signaling->connect();
    if (!self) co_return;
    debugLine(QStringLiteral("intrare: legat la server, cer intrarea"));
    co_await join();
    if (!self) co_return;
    debugLine(QStringLiteral("intrare: cererea a plecat"));
}

// Finishes once the request is sent and does not wait for the reply. It has to, since pump awaits
// it for a rejoin and the "joined" reply comes through that same queue.
QCoro::Task<> LiveSession::join() {
    QPointer<LiveSession> self(this);
    const double upload = LiveHandover::pendingUploadMbps;
    // Only the creator gets a limit worked out from the upload speed; for a viewer it stays empty
    // and the capability probe is given none.
    std::optional<int> limit;
    if (m_params.isCreator)
        limit = creatorChildren(upload, m_params.maxVideoGuests, m_params.sourceMaxChildren);
    debugLine(QStringLiteral("intrare: citesc ce poate dispozitivul (baterie, rețea)"));
    Json caps = co_await DeviceInfo::capabilities(m_session.config(), limit, upload, m_deps.probe);
    if (!self) co_return;
    // A viewer whose audio setup is not fit for relaying offers no relay and no children. This
    // comes after the probe because it overrides what the probe found.
    if (!m_params.isCreator && !m_deps.audio.relaySafe()) {
        caps["canRelay"] = false;
        caps["maxChildren"] = 0;
    }
    caps["relayOnStage"] = false;
    caps["mix"] = false;
    caps["standby"] = true;
    sendJoin(caps);
}

void LiveSession::sendJoin(const Json& capabilities) {
    send(Json{{"type", "join"},
              {"liveId", ss(m_params.liveId)},
              {"role", m_params.isCreator ? "creator" : "viewer"},
              {"platform", "windows"},
              {"capabilities", capabilities}});
}

void LiveSession::sendType(const char* type) {
    Json message = Json::object();
    message["type"] = type;
    send(message);
}

// The order matters: "leave" is sent while the connection is still open, then the links and the
// screen capture go, and the connection closes last. Raising m_shareRound first makes a
// startScreen that is still waiting give up.
QCoro::Task<> LiveSession::leave() {
    QPointer<LiveSession> self(this);
    ++m_shareRound;
    sendType("leave");
    if (QPointer<P2PEngine> engine = m_engine) {
        co_await engine->shutdown();
        if (!self) co_return;
    }
    co_await m_capture.release();
    if (!self) co_return;
    if (m_signaling) co_await m_signaling->close();
}

// Silences the session without ending it: no more signals, stuck checks or engine notifications.
// Nothing is sent to the server and no link is closed here; that is the work of leave.
void LiveSession::dispose() {
    m_disposed = true;
    ++m_shareRound;
    m_watchdog.reset();
    if (m_engine) QObject::disconnect(m_engine, nullptr, this, nullptr);
}

QCoro::Task<> LiveSession::end(QString code) {
    // The first ending wins. If "kicked" is followed by "liveEnded", the second call returns at
    // once and the end code stays "kicked".
    if (m_ended) co_return;
    QPointer<LiveSession> self(this);
    // Set before the first wait, so a reconnect during the shutdown does not queue a rejoin and a
    // share still starting sees that the live is over.
    m_ended = true;
    m_endCode = code;
    ++m_shareRound;
    if (QPointer<P2PEngine> engine = m_engine) {
        co_await engine->shutdown();
        if (!self) co_return;
    }
    co_await m_capture.release();
    if (!self) co_return;
    notify();
}

// ---- the queue

bool LiveSession::isGuess(const Json& message) {
    if (message.value("type", Json()) != "signal") return false;
    const Json* c = read::find(message, "candidate");
    if (!c || !c->is_object()) return false;
    const Json* text = read::find(*c, "candidate");
    // rfind with position 0 tests only the start of the text, so this means "begins with
    // candidate:pp" and does not search the rest.
    return text && text->is_string() &&
           text->get_ref<const std::string&>().rfind("candidate:pp", 0) == 0;
}

// Guessed candidates go round the main queue, so they neither wait behind a slow handler nor hold
// up ordinary messages.
void LiveSession::dispatch(const Json& message) {
    if (isGuess(message)) {
        // m_guessPending counts the guess being handled as well as the queued ones. At the limit,
        // further guesses are dropped.
        if (m_guessPending >= kGuessLimit) return;
        ++m_guessPending;
        m_guessQueue.push_back(message);
        // The flag keeps a single pump running; if one is already active it will reach the new
        // entry by itself.
        if (!m_guessPumping) pumpGuesses();
        return;
    }
    m_queue.push_back(Entry{message, m_deps.timers.nowMs(), false});
    if (!m_pumping) pump();
}

QCoro::Task<> LiveSession::pumpGuesses() {
    QPointer<LiveSession> self(this);
    m_guessPumping = true;
    while (self && !m_guessQueue.empty()) {
        Json message = std::move(m_guessQueue.front());
        m_guessQueue.pop_front();
        // A guess that comes up while there is no engine is dropped, but it is still counted off
        // below.
        if (QPointer<P2PEngine> engine = m_engine) {
            try {
                co_await engine->onSignal(std::move(message));
            } catch (...) {
                // A guessed address that cannot be used is nothing to report.
            }
        }
        if (!self) co_return;
        --m_guessPending;
    }
    if (self) m_guessPumping = false;
}

// Handles entries strictly in order of arrival, one at a time. Messages that arrive while it is
// suspended are only queued, and the loop picks them up before it stops.
QCoro::Task<> LiveSession::pump() {
    QPointer<LiveSession> self(this);
    m_pumping = true;
    while (self && !m_queue.empty()) {
        Entry entry = std::move(m_queue.front());
        m_queue.pop_front();
        if (entry.rejoin) {
            // The old links are reset before the new join is sent, so the links the server assigns
            // in answer start from a clean engine.
            if (QPointer<P2PEngine> engine = m_engine) co_await engine->resetLinks();
            if (!self) co_return;
            try {
                co_await join();
            } catch (const std::exception& e) {
                qDebug().noquote() << "live rejoin error: " + failureText(e);
            }
            continue;
        }
        // Time spent in the queue, not in the handler; a long wait means that an earlier message
        // was slow.
        const qint64 waited = m_deps.timers.nowMs() - entry.arrivedAt;
        const QString type = jsonText(entry.message.value("type", Json("")));
        if (waited > kWaitLogMs)
            engineLog(QStringLiteral("mesajul %1 a asteptat %2 ms la rand")
                          .arg(type, QString::number(waited)));
        // These fields tell checkStuck what is running and since when. They are set just before
        // the handler starts, and the type is cleared after it, so an idle queue is not reported
        // as stuck.
        m_handlingType = type;
        m_handlingSince = m_deps.timers.nowMs();
        m_stuckLogs = 0;
        co_await runLimited(std::move(entry.message));
        if (!self) co_return;
        m_handlingType.reset();
        notify();
    }
    if (self) m_pumping = false;
}

// Runs handle with a time limit. Whichever comes first, the handler's end or the timer, opens the
// latch with true or false, and the wait returns that value. When the limit passes nothing here
// cancels the handler: the queue moves on, and the slow handler may go on beside the messages that
// follow.
QCoro::Task<> LiveSession::runLimited(Json message) {
    QPointer<LiveSession> self(this);
    const QString type = jsonText(message.value("type", Json("")));
    auto done = std::make_shared<Latch>();
    // Everything comes in as a parameter, not a capture. Parameters are kept in the coroutine's
    // own frame, while captures would stay in this lambda object, which is gone when runLimited
    // returns early.
    auto run = [](QPointer<LiveSession> session, Json m, QString type,
                  std::shared_ptr<Latch> done) -> QCoro::Task<> {
        try {
            // Exceptions stop here, so one malformed or failing message costs only itself and the
            // queue goes on.
            if (session) co_await session->handle(std::move(m));
        } catch (const std::exception& e) {
            qDebug().noquote() << "live handle error " + type + ": " + failureText(e) + '\n';
        } catch (...) {
            qDebug().noquote() << "live handle error " + type + ": ?\n";
        }
        done->open(true);
    };
    auto running = run(self, std::move(message), type, done);
    // A task starts running as soon as it is called, so a handler that never had to suspend is
    // already finished here and needs no timer.
    if (done->isOpen()) co_return;
    Timer limit = m_deps.timers.once(kHandlerLimitMs, [done] { done->open(false); });
    const bool finished = co_await done->wait();
    if (!self || finished) co_return;
    const QString step =
        m_engine && !m_engine->step().isEmpty() ? m_engine->step() : QStringLiteral("-");
    engineLog(
        QStringLiteral(
            "TRECUT PESTE: mesajul %1 tot nu s-a terminat dupa %2 s (pasul: %3); merg mai departe")
            .arg(type, QString::number(kHandlerLimitMs / 1000), step));
}

void LiveSession::checkStuck() {
    if (!m_handlingType) return;
    const qint64 t = m_deps.timers.nowMs() - m_handlingSince;
    if (t < kStuckAfterMs) return;
    const qint64 seconds = t / 1000;
    // Counts full ten-second steps past the threshold, so each step gives at most one log line. At
    // 25 seconds past it k is 2, m_stuckLogs becomes 3, and the next line comes at 30 seconds
    // past.
    const qint64 k = (seconds - kStuckAfterMs / 1000) / 10;
    if (k < m_stuckLogs) return;
    m_stuckLogs = int(k + 1);
    if (m_engine)
        m_engine->log(QStringLiteral("BLOCAT: mesajul %1 de %2 s, la pasul: %3")
                          .arg(*m_handlingType, QString::number(seconds), m_engine->step()));
}

// ---- messages

QCoro::Task<> LiveSession::handle(Json m) {
    QPointer<LiveSession> self(this);
    const QString type = read::text(m, "type");
    // Empty until the first "joined" has been handled; until then messages meant for the engine
    // have no effect on links. A message of a type not listed below is ignored.
    QPointer<P2PEngine> engine = m_engine;

    if (type == "joined") {
        co_await onJoined(std::move(m));
    } else if (type == "assign") {
        if (engine) co_await engine->onAssign(std::move(m));
    } else if (type == "addChild") {
        if (engine) co_await engine->onAddChild(std::move(m));
    } else if (type == "standbyAssign") {
        if (engine) co_await engine->onStandbyAssign(std::move(m));
    } else if (type == "standbyChild") {
        if (engine) co_await engine->onStandbyChild(std::move(m));
    } else if (type == "standbyUse") {
        if (engine) co_await engine->onStandbyUse(std::move(m));
    } else if (type == "closeLink") {
        if (engine) co_await engine->onCloseLink(CloseLinkMsg::fromJson(m).linkId);
    } else if (type == "signal") {
        if (engine) co_await engine->onSignal(std::move(m));
    } else if (type == "nodeInfo") {
        if (engine) engine->onNodeInfo(m);
    } else if (type == "waiting" || type == "hold") {
        const auto s = StatusMsg::fromJson(m);
        if (engine)
            engine->setStatus(type == "waiting" ? NodeStatus::waiting : NodeStatus::hold, s.reason);
    } else if (type == "sourceState") {
        // Going offline puts the node on hold at once. Coming back only updates the flag here; the
        // node's status is left to other messages.
        m_sourceOnline = read::flag(m, "online");
        if (!m_sourceOnline && engine)
            engine->setStatus(NodeStatus::hold, QStringLiteral("sourceOffline"));
    } else if (type == "chat") {
        m_chat << ChatMsg::fromJson(m);
        // The oldest lines go first, so the list never grows past kChatMax.
        while (m_chat.size() > kChatMax)
            m_chat.removeFirst();
    } else if (type == "viewers") {
        m_viewers = read::requiredInteger(m, "count");
    } else if (type == "likes") {
        m_likes = read::requiredInteger(m, "count");
    } else if (type == "participants") {
        m_participants = recordList<LiveParticipant>(m, "items");
    } else if (type == "requests") {
        m_requests = recordList<SpeakerRequest>(m, "items");
    } else if (type == "requestState") {
        m_requestState = livemsg::text(m, "state", QStringLiteral("none"));
        if (m_requestState == "rejected")
            showToast(QStringLiteral("Cererea de speaker a fost respinsa"));
    } else if (type == "role") {
        m_role = livemsg::text(m, "role", m_role);
        showToast(m_role == "moderator" ? QStringLiteral("Ai primit rol de moderator")
                                        : QStringLiteral("Rolul de moderator a fost retras"));
    } else if (type == "chatMuted") {
        m_chatMuted = read::flag(m, "muted");
        showToast(m_chatMuted ? QStringLiteral("Ai fost redus la tacere in chat")
                              : QStringLiteral("Poti scrie din nou in chat"));
    } else if (type == "stage") {
        co_await onStageMessage(std::move(m));
    } else if (type == "stageAccepted") {
        co_await onStageAccepted(std::move(m));
    } else if (type == "stageUplink") {
        co_await onStageUplink(std::move(m));
    } else if (type == "stageLink") {
        // The fields are read before the engine is checked, so a malformed message fails in the
        // same way with or without an engine.
        const QString linkId = livemsg::text(m, "linkId");
        const QString peer = livemsg::text(m, "peer");
        const int slot = clampInt(read::requiredInteger(m, "slot"));
        const bool forward = read::flag(m, "forward");
        const bool video = read::flag(m, "video");
        if (engine) co_await engine->acceptStageLink(linkId, peer, slot, forward, video);
    } else if (type == "roomMode") {
        if (engine) engine->setVoiceTree(read::flag(m, "voiceTree"));
    } else if (type == "stageClosed") {
        const QString linkId = livemsg::text(m, "linkId");
        if (engine) co_await engine->closeStageLink(linkId);
    } else if (type == "stageEnded") {
        co_await onStageEnded(std::move(m));
    } else if (type == "stageLayout") {
        // Both values are read before either is stored: an "order" that is not a list throws here
        // and leaves the old layout and order together.
        auto layoutId = livemsg::textOpt(m, "layoutId");
        auto order = numberList(m, "order");
        m_layoutId = std::move(layoutId);
        m_order = std::move(order);
    } else if (type == "kicked") {
        co_await end(livemsg::text(m, "reason") == "banned" ? QStringLiteral("banned")
                                                            : QStringLiteral("kicked"));
    } else if (type == "liveEnded") {
        // A private live is shown as a call, so it ends with "callEnded" whatever the reason; a
        // public one does so only when the reason says it.
        const bool call = m_privateLive || livemsg::text(m, "reason") == "callEnded";
        co_await end(call ? QStringLiteral("callEnded") : QStringLiteral("ended"));
    } else if (type == "replaced") {
        co_await end(QStringLiteral("replaced"));
    } else if (type == "error") {
        const Json* code = read::find(m, "code");
        const Json* message = read::find(m, "message");
        const QString codeText = code ? jsonText(*code) : QString();
        // An ending code closes the session and shows no toast. For other errors the toast shows
        // the server's message, or the code when there is none.
        if (kEndingErrors.contains(codeText))
            co_await end(codeText);
        else
            showToast(message ? jsonText(*message) : codeText);
    }
}

QCoro::Task<> LiveSession::onJoined(Json m) {
    QPointer<LiveSession> self(this);
    // Read whole before anything is applied: a key of the wrong kind fails the
    // reply and leaves the session as it was.
    auto nodeId = livemsg::textOpt(m, "nodeId");
    auto role = livemsg::text(m, "role", QStringLiteral("viewer"));
    const bool isSource = read::flag(m, "isSource");
    Json live = read::object(m, "live");
    const bool privateLive = read::flag(m, "privateLive");
    // Stays empty when the reply has no "layout", and the current layout and order are then kept.
    // A layout that is present replaces both, even with an empty order.
    std::optional<std::pair<std::optional<QString>, QList<qint64>>> layout;
    if (read::find(m, "layout")) {
        const Json& l = read::object(m, "layout");
        layout.emplace(livemsg::textOpt(l, "layoutId"), numberList(l, "order"));
    }
    // A missing slot or speaker count keeps the session's present value, while missing video slots
    // mean 0.
    const qint64 audioSlots = read::integer(m, "audioSlots", m_audioSlots);
    const qint64 videoSlots = read::integer(m, "videoSlots", 0);
    const qint64 maxSpeakers = read::integer(m, "maxSpeakers", m_maxSpeakers);
    auto stage = recordList<StageSpeaker>(m, "stage");
    auto chat = recordList<ChatMsg>(m, "chat");
    auto requests = recordList<SpeakerRequest>(m, "requests");
    const qint64 likes = read::integer(m, "likes", 0);
    const qint64 viewers = read::integer(m, "viewers", 0);
    // A reply that does not mention the source counts it as online, so the node is not put on hold
    // without cause.
    const bool sourceOnline = read::truthOpt(m, "sourceOnline").value_or(true);
    const bool chatMuted = read::flag(m, "chatMuted");
    const Json* ice = read::find(m, "iceServers");
    const Json iceServers = ice && ice->is_array() ? *ice : Json::array();
    const bool voiceTree = read::flag(m, "voiceTree");
    const auto stallMs = read::integerOpt(m, "stallMs");
    const auto disconnectGraceMs = read::integerOpt(m, "disconnectGraceMs");
    const auto standbyStallMs = read::integerOpt(m, "standbyStallMs");
    Json screen;
    if (const Json* v = read::find(m, "screen")) screen = *v;
    // A rejoin under the same node id keeps the engine, while a different id needs a new one. The
    // ICE servers, voice tree flag and timeouts read above are applied only to a new engine.
    const bool newEngine = !m_engine || m_engine->nodeId() != nodeId.value_or(QString());
    // Checked before anything is stored, and the engine configuration below relies on it when it
    // dereferences m_nodeId.
    if (newEngine && !nodeId)
        throw JsonTypeError(QStringLiteral("Mesaj neașteptat: \"joined\" fără \"nodeId\"."));

    m_nodeId = std::move(nodeId);
    m_role = std::move(role);
    m_isSource = isSource;
    m_live = std::move(live);
    m_privateLive = privateLive;
    if (layout) {
        m_layoutId = std::move(layout->first);
        m_order = std::move(layout->second);
    }
    m_audioSlots = audioSlots;
    m_videoSlots = videoSlots;
    m_maxSpeakers = maxSpeakers;
    m_stage = std::move(stage);
    m_chat = std::move(chat);
    m_requests = std::move(requests);
    m_likes = likes;
    m_viewers = viewers;
    m_sourceOnline = sourceOnline;
    m_chatMuted = chatMuted;

    if (newEngine) {
        // The old engine goes entirely (links, renderers, timers) before the new
        // one starts; on the source its camera stream is kept for the new one.
        rtc::StreamPtr handed;
        if (QPointer<P2PEngine> old = m_engine) {
            // The member is cleared before the first wait, so nothing that runs during the
            // shutdown can reach the old engine through it.
            m_engine = nullptr;
            QObject::disconnect(old, nullptr, this, nullptr);
            // The camera stream has to be taken out before the shutdown, which is what ends the
            // old engine's hold on its media.
            if (m_isSource) handed = old->releaseSourceStream();
            co_await old->shutdown();
            if (old) {
                old->dispose();
                old->deleteLater();
            }
            if (!self) co_return;
        }
        P2PEngine::Config config;
        config.audioSlots = clampInt(m_audioSlots);
        config.iceServers = iceServers;
        config.isSource = m_isSource;
        config.nodeId = *m_nodeId;
        // The engine may call this at any time, so it goes through the guarded pointer and does
        // nothing once the session is gone.
        config.send = [self](const Json& message) {
            if (self) self->send(message);
        };
        config.videoSlots = clampInt(m_videoSlots);
        auto* engine =
            new P2PEngine(std::move(config), m_deps.rtc, m_deps.audio, m_deps.timers, this);
        QPointer<P2PEngine> fresh(engine);
        engine->voiceTree = voiceTree;
        // Only a positive value from the server replaces a timeout; a missing one, 0 or a negative
        // number leaves the engine's own default.
        if (stallMs && *stallMs > 0) engine->stallTimeoutMs = clampInt(*stallMs);
        if (disconnectGraceMs && *disconnectGraceMs > 0)
            engine->disconnectGraceMs = clampInt(*disconnectGraceMs);
        if (standbyStallMs && *standbyStallMs > 0)
            engine->standbyStallTimeoutMs = clampInt(*standbyStallMs);
        co_await engine->init();
        // Both may have been deleted during init: the session itself, or the new engine, which is
        // its child.
        if (!self || !fresh) co_return;
        QObject::connect(engine, &P2PEngine::changed, this, &LiveSession::notify);
        // Published only after init has finished, so other code never finds a half-prepared engine
        // in m_engine.
        m_engine = engine;
        if (m_isSource) {
            // The stream made in start is preferred; the one taken from the old engine serves when
            // there is none. With neither, the source starts without media.
            rtc::StreamPtr stream = m_creatorStream ? m_creatorStream : handed;
            if (stream) {
                co_await engine->startSource(stream);
                if (!self) co_return;
            }
        }
    }
    // A viewer who joins while the source is away gets no "sourceState" for it, so the hold is set
    // from the reply.
    if (!m_isSource && !m_sourceOnline && m_engine)
        m_engine->setStatus(NodeStatus::hold, QStringLiteral("sourceOffline"));
    m_joined = true;
    co_await onScreen(std::move(screen));
}

QCoro::Task<> LiveSession::onStageMessage(Json m) {
    QPointer<LiveSession> self(this);
    m_stage = recordList<StageSpeaker>(m, "speakers");
    const auto mine = myStage();
    // myStage reads the list stored just above, so it sees the new slot. The engine is called only
    // when its slot differs, which spares it work on each stage message.
    if (QPointer<P2PEngine> engine = m_engine; mine && engine && engine->ownSlot() != mine->slot) {
        co_await engine->setOwnSlot(clampInt(mine->slot));
        if (!self) co_return;
    }
    // Named first: g++ 12 destroys a temporary of a conditional in a coroutine call twice.
    Json screen;
    // Without a "screen" key the value stays null, which onScreen reads as nobody presenting.
    if (const Json* v = read::find(m, "screen")) screen = *v;
    co_await onScreen(std::move(screen));
}

QCoro::Task<> LiveSession::onStageAccepted(Json m) {
    QPointer<LiveSession> self(this);
    const int slot = clampInt(read::requiredInteger(m, "slot"));
    const bool video = read::flag(m, "video");
    m_requestState = QStringLiteral("accepted");
    // Each entry to the stage starts with the microphone on, whatever the flag was before.
    m_muted = false;
    QPointer<P2PEngine> engine = m_engine;
    if (!engine) co_return;
    // The error text is kept and used after the catch block, because a coroutine cannot co_await
    // inside a handler and the session must be checked before it is touched again.
    QString failure;
    try {
        co_await engine->enterStage(slot, video && !m_params.audioOnly);
    } catch (const std::exception& e) {
        failure = failureText(e);
    }
    if (!self) co_return;
    if (failure.isEmpty()) {
        // The camera is named only when the engine entered with one.
        const bool withCamera = engine && engine->ownCameraTrack();
        showToast(withCamera ? QStringLiteral("Esti pe scena cu camera")
                             : QStringLiteral("Esti pe scena"));
    } else {
        engineLog("scena: eroare la pornire: " + failure);
        showToast("Microfon indisponibil: " + failure);
    }
}

QCoro::Task<> LiveSession::onStageUplink(Json m) {
    QPointer<LiveSession> self(this);
    const QString linkId = livemsg::text(m, "linkId");
    const QString peer = livemsg::text(m, "peer");
    const int slot = clampInt(read::requiredInteger(m, "slot"));
    const bool video = read::flag(m, "video");
    // Audio is sent unless the server turns it off, so a message without the key still starts the
    // microphone.
    const bool audio = read::truthOpt(m, "audio").value_or(true);
    QPointer<P2PEngine> engine = m_engine;
    if (!engine) co_return;
    QString failure;
    try {
        co_await engine->startStageUplink(linkId, peer, slot, audio, video && !m_params.audioOnly);
    } catch (const std::exception& e) {
        failure = failureText(e);
    }
    // Success is silent here; only a failure is logged and shown.
    if (!self || failure.isEmpty()) co_return;
    engineLog("scena: legătura către creator nu pornește: " + failure);
    showToast("Microfon indisponibil: " + failure);
}

QCoro::Task<> LiveSession::onStageEnded(Json m) {
    QPointer<LiveSession> self(this);
    const QString reason = livemsg::text(m, "reason");
    // Raised before the first wait, so a capture that is still opening is dropped when it arrives
    // instead of being shared from off the stage.
    ++m_shareRound;
    if (QPointer<P2PEngine> engine = m_engine) {
        co_await engine->leaveStageLocal();
        if (!self) co_return;
    }
    // No share is awaiting the server's answer any more, so onScreen must stop holding back the
    // states it receives.
    m_screenPending = false;
    co_await m_capture.release();
    if (!self) co_return;
    m_requestState = QStringLiteral("none");
    if (reason == "removed") showToast(QStringLiteral("Ai fost coborat de pe scena"));
}

// ---- screen and document presenting

bool LiveSession::sharingScreen() const {
    return m_engine && m_engine->ownScreenStream();
}

bool LiveSession::canShareScreen() const {
    return m_isSource || onStage();
}

// True only when the server's last screen state names a file and this user as its presenter. It
// says nothing about a captured screen, which sharingScreen covers.
bool LiveSession::sharingDoc() const {
    return m_screenFileId && m_screenUserId == myUserId();
}

void LiveSession::setScreenView(const ScreenView& view) {
    m_screenView = view;
    notify();
}

QCoro::Task<> LiveSession::startScreen(ScreenPick pick, bool ownApp) {
    // m_screenStarting blocks a second start until this one has run to its end. Only the source or
    // a speaker on stage may share.
    if (!m_engine || m_screenStarting || !canShareScreen() || m_ended || m_disposed) co_return;
    QPointer<LiveSession> self(this);
    QPointer<P2PEngine> engine = m_engine;
    // Remembers the round this share belongs to. stopScreen, leave, end and the stage's end all
    // raise the counter, so a changed number after a wait means that the share is no longer
    // wanted.
    const int round = m_shareRound;
    m_screenStarting = true;
    notify();
    rtc::StreamPtr stream;
    QString failure;
    try {
        auto capturing = m_capture.start(std::move(pick), ownApp);
        stream = co_await std::move(capturing);
    } catch (const std::exception& e) {
        failure = failureText(e);
    }
    // With the session gone nobody else holds the new capture, so it is stopped here using only
    // local variables; otherwise the screen would go on being captured.
    if (!self) {
        co_await dropCapture(stream);
        co_return;
    }
    // The share was stopped, the stage left or the live ended meanwhile.
    const auto stale = [&] {
        // A replaced engine counts too: after a rejoin under a new node id the stream must not go
        // to the old one.
        return round != m_shareRound || m_ended || m_disposed || !engine || engine != m_engine;
    };
    if (stream && stale()) {
        co_await dropCapture(stream);
        if (!self) co_return;
        // Dropping the pointer and the error sends the flow past the start below to the release of
        // m_capture, with no toast, since the user stopped the share on purpose.
        stream.reset();
        failure.clear();
    }
    if (stream) {
        // The stream owns the tracks that store this callback, so a strong pointer in it could
        // keep the stream alive for good.
        const std::weak_ptr<rtc::MediaStream> weak = stream;
        for (const auto& t : stream->videoTracks())
            t->onEnded = [self, weak] {
                if (self) self->screenSourceEnded(weak.lock());
            };
        try {
            co_await engine->startOwnScreen(stream);
        } catch (const std::exception& e) {
            failure = failureText(e);
        }
        if (!self) co_return;
        // A call that returns without an error is not proof enough; the engine must really hold
        // this stream before the server is told of a share.
        const bool taken = engine && engine->ownScreenStream() == stream;
        // Checked once more because the stop may have come while the engine was starting. The
        // engine has the stream by now, so the engine is asked to stop it.
        if (failure.isEmpty() && taken && stale()) {
            co_await engine->stopOwnScreen();
            if (!self) co_return;
        } else if (failure.isEmpty() && taken) {
            // Set before the request goes out, so a screen state the server sent earlier cannot
            // cancel the new share in onScreen.
            m_screenPending = true;
            send(Json{{"type", "screenShare"}, {"on", true}});
        }
    }
    // The stream is dropped here only when the engine does not hold it; otherwise it is the
    // engine's to end.
    if (stream && !failure.isEmpty() && !(engine && engine->ownScreenStream() == stream)) {
        co_await dropCapture(stream);
        if (!self) co_return;
    }
    if (!stream || !failure.isEmpty()) {
        co_await m_capture.release();
        if (!self) co_return;
    }
    if (!failure.isEmpty()) showToast("Ecranul nu poate fi arătat: " + failure);
    m_screenStarting = false;
    notify();
}

QCoro::Task<> LiveSession::stopScreen() {
    QPointer<LiveSession> self(this);
    // Raised even when nothing is shared yet, so that stopping also cancels a share whose capture
    // is still opening.
    ++m_shareRound;
    // Read before the engine stops, since afterwards it no longer holds a stream and the server
    // would not be told.
    const bool wasSharing = sharingScreen();
    m_screenPending = false;
    if (QPointer<P2PEngine> engine = m_engine) {
        co_await engine->stopOwnScreen();
        if (!self) co_return;
    }
    co_await m_capture.release();
    if (!self) co_return;
    if (wasSharing) send(Json{{"type", "screenShare"}, {"on", false}});
    notify();
}

void LiveSession::screenSourceEnded(const rtc::StreamPtr& stream) {
    // Only the share running now: an older one has already gone.
    if (!stream || !m_engine || m_engine->ownScreenStream() != stream) return;
    showToast(QStringLiteral("Ecranul nu mai poate fi arătat: sursa s-a închis."));
    // Not awaited, as this is a plain callback: the stop runs on by itself. The ended stream was
    // compared with the current one first, so a late event from an old capture cannot stop a new
    // share.
    stopScreen();
}

QCoro::Task<> LiveSession::presentDoc(QString docId, QString title, ScreenPick pick) {
    // The view is reset only when no document was open; moving from one document to another keeps
    // it.
    if (!m_presentDocId) m_screenView.reset();
    m_presentDocId = std::move(docId);
    m_presentDocName = std::move(title);
    notify();
    // The app's own window now shows the document: a running share carries it already.
    if (!sharingScreen()) co_await startScreen(std::move(pick), true);
}

// Closes the document only on this side; a screen share started for it goes on until stopScreen.
void LiveSession::closeDoc() {
    m_presentDocId.reset();
    notify();
}

void LiveSession::stopDoc() {
    // Only asks the server. The document's fields are cleared when the new screen state arrives in
    // onScreen.
    if (sharingDoc()) send(Json{{"type", "screenShare"}, {"on", false}});
}

// Applies the server's screen state: who presents, in which slot, and whether it is a document. A
// value that is not an object means nobody presents, and each field is then emptied.
QCoro::Task<> LiveSession::onScreen(Json screen) {
    QPointer<LiveSession> self(this);
    const bool isMap = screen.is_object();
    std::optional<qint64> presenter;
    std::optional<int> slot;
    if (isMap) {
        if (const Json* v = read::find(screen, "userId")) presenter = read::clampedInteger(*v);
        if (const Json* v = read::find(screen, "slot")) slot = read::clampedInt(*v);
    }
    const qint64 me = myUserId();
    if (m_screenPending) {
        // The server has not taken this user's share yet: its older state waits.
        if (presenter != me) co_return;
        m_screenPending = false;
    }
    // A saved view belongs to one presenter's screen, so it is dropped when the presenter changes
    // and kept when the same state is repeated.
    if (presenter != m_screenUserId) m_screenView.reset();
    m_screenUserId = presenter;
    m_screenName = isMap ? screenText(screen, "name").value_or(QString()) : QString();
    m_screenFileId = isMap ? screenText(screen, "fileId") : std::nullopt;
    m_screenFileName = isMap ? screenText(screen, "fileName").value_or(QString()) : QString();
    m_screenLink = isMap ? screenText(screen, "link") : std::nullopt;
    const bool someoneElse = presenter && *presenter != me;
    const bool document = m_screenFileId.has_value();
    // The local share gives way when someone else presents, or when a document is on show, even
    // this user's own. The toast below is only for the first case. A state with neither leaves the
    // share running.
    if (sharingScreen() && (someoneElse || document)) {
        ++m_shareRound;
        if (QPointer<P2PEngine> engine = m_engine) {
            co_await engine->stopOwnScreen();
            if (!self) co_return;
        }
        co_await m_capture.release();
        if (!self) co_return;
        if (someoneElse)
            showToast((m_screenName.isEmpty() ? QStringLiteral("Altcineva") : m_screenName) +
                      QStringLiteral(" arată acum ") +
                      (document ? QStringLiteral("un document") : QStringLiteral("ecranul")));
    }
    if (someoneElse && m_presentDocId) m_presentDocId.reset();
    if (QPointer<P2PEngine> engine = m_engine) {
        // The engine gets a slot only for a captured screen; a document, an empty state or a
        // missing slot gives -1.
        const int engineSlot = isMap && !document ? slot.value_or(-1) : -1;
        co_await engine->setScreenSlot(engineSlot);
        if (!self) co_return;
    }
    notify();
}

// ---- creator media

QCoro::Task<rtc::StreamPtr> LiveSession::creatorMedia() {
    // Tries four sources in turn: camera with microphone, camera alone, microphone alone, and last
    // an empty local stream. m_muted and m_cameraOn are set to match what was obtained. The result
    // is null if even the last one fails, and onJoined then does not start the source with it.
    QPointer<LiveSession> self(this);
    const Json c = cameraConstraints(m_session.config().videoQuality());
    Json cameraOnly = Json::object();
    cameraOnly["audio"] = false;
    cameraOnly["video"] = c["video"];
    Json micOnly = Json::object();
    micOnly["audio"] = c["audio"];
    micOnly["video"] = false;
    auto& stack = m_deps.rtc;
    rtc::StreamPtr stream;
    // Records success outside the try, because the next attempt has to be awaited and a coroutine
    // cannot do that inside a catch block.
    bool ok = false;
    try {
        stream = co_await stack.getUserMedia(c);
        ok = true;
    } catch (const std::exception&) {
    }
    // With the session gone the stream is returned at once, before the flags below could be
    // written.
    if (ok || !self) co_return stream;
    try {
        stream = co_await stack.getUserMedia(cameraOnly);
        ok = true;
    } catch (const std::exception&) {
    }
    if (!self) co_return stream;
    if (ok) {
        m_muted = true;
        co_return stream;
    }
    // Both attempts with a camera have failed, so the camera is shown as off whatever the
    // microphone does.
    m_cameraOn = false;
    try {
        stream = co_await stack.getUserMedia(micOnly);
        ok = true;
    } catch (const std::exception&) {
    }
    if (ok || !self) co_return stream;
    m_muted = true;
    try {
        stream = co_await stack.createLocalStream(QStringLiteral("creator"));
    } catch (const std::exception&) {
    }
    co_return stream;
}

// ---- actions

void LiveSession::raiseHand() {
    // This request and those after it, up to refreshParticipants, only send. Local state changes
    // when the server's answer comes back through handle.
    send(Json{{"type", "raiseHand"}});
}
void LiveSession::cancelRequest() {
    send(Json{{"type", "cancelRequest"}});
}
void LiveSession::accept(qint64 userId) {
    send(Json{{"type", "acceptRequest"}, {"userId", userId}});
}
void LiveSession::reject(qint64 userId) {
    send(Json{{"type", "rejectRequest"}, {"userId", userId}});
}
void LiveSession::removeSpeaker(qint64 userId) {
    send(Json{{"type", "removeSpeaker"}, {"userId", userId}});
}
void LiveSession::leaveStage() {
    send(Json{{"type", "leaveStage"}});
}
void LiveSession::ban(qint64 userId, bool permanent) {
    send(Json{{"type", "ban"}, {"userId", userId}, {"duration", permanent ? "permanent" : "24h"}});
}
void LiveSession::kick(qint64 userId) {
    send(Json{{"type", "kick"}, {"userId", userId}});
}
void LiveSession::muteChat(qint64 userId, bool muted) {
    send(Json{{"type", "muteChat"}, {"userId", userId}, {"muted", muted}});
}
void LiveSession::addModerator(qint64 userId) {
    send(Json{{"type", "addModerator"}, {"userId", userId}});
}
void LiveSession::removeModerator(qint64 userId) {
    send(Json{{"type", "removeModerator"}, {"userId", userId}});
}
void LiveSession::refreshParticipants() {
    send(Json{{"type", "getParticipants"}});
}

void LiveSession::sendChat(const QString& text) {
    const QString trimmed = text.trimmed();
    // Text that is only spaces is not sent. The line is not added to m_chat here.
    if (!trimmed.isEmpty()) send(Json{{"type", "chat"}, {"text", ss(trimmed)}});
}

void LiveSession::like() {
    // Counted at once so that the tap shows without delay; the next "likes" message replaces the
    // number with the server's total.
    ++m_likes;
    send(Json{{"type", "like"}});
    notify();
}

void LiveSession::endLive() {
    send(Json{{"type", "endLive"}});
}

void LiveSession::toggleCamera() {
    // The source switches its own video. A guest can switch only when the engine has a camera
    // track, so for a guest on stage with audio alone nothing is toggled.
    if (m_isSource) {
        m_cameraOn = !m_cameraOn;
        if (m_engine) m_engine->setSourceVideoEnabled(m_cameraOn);
    } else if (m_engine && m_engine->ownCameraTrack()) {
        m_engine->setGuestCamera(!m_engine->guestCameraOn());
    }
    notify();
}

void LiveSession::toggleMic() {
    m_muted = !m_muted;
    if (m_isSource) {
        if (m_engine) m_engine->setSourceAudioEnabled(!m_muted);
    } else {
        if (m_engine) m_engine->setMicMuted(m_muted);
        // A guest's mute is also reported to the server, while the source's is applied in its
        // engine alone.
        send(Json{{"type", "stageMute"}, {"muted", m_muted}});
    }
    notify();
}

void LiveSession::toggleBar() {
    m_showControls = !m_showControls;
    notify();
}

void LiveSession::hideControls() {
    if (!m_showControls) return;
    m_showControls = false;
    notify();
}

// In a public live the server's order is returned as it is, and naturalOrder is not used. A
// private one uses the order this user arranged, as long as it still fits the people present.
QList<qint64> LiveSession::orderFor(const QList<qint64>& naturalOrder) const {
    if (!m_privateLive) return m_order;
    // The saved order holds only for the same people: {7, 3, 5} serves for {3, 5, 7}, but once 5
    // has left the sizes differ and the order is worked out afresh.
    if (m_callOrder && m_callOrder->size() == naturalOrder.size() &&
        std::all_of(naturalOrder.begin(), naturalOrder.end(),
                    [this](qint64 id) { return m_callOrder->contains(id); }))
        return *m_callOrder;
    // This user at the cell saved for this many people, the others in their order.
    return StageArrange::callOrder(naturalOrder, myUserId(),
                                   m_session.config().callMyCellOf(int(naturalOrder.size())));
}

void LiveSession::setLayout(const QString& layoutId, const QList<qint64>& order) {
    if (m_privateLive) {
        m_callLayoutId = layoutId;
        m_callOrder = order;
        // A call's arrangement is personal: it is saved by number of people and not sent. With
        // order {3, 7, 5} and this user being 7, it stores 3 people and cell 1; a user missing
        // from the order gives -1.
        m_session.config().setCallArrangement(int(order.size()), layoutId,
                                              int(order.indexOf(myUserId())));
    } else {
        // A public layout is shared by all, so it is applied here at once and also sent to the
        // server.
        m_layoutId = layoutId;
        m_order = order;
        Json ids = Json::array();
        for (qint64 id : order)
            ids.push_back(id);
        send(Json{{"type", "stageLayout"}, {"layoutId", ss(layoutId)}, {"order", ids}});
    }
    notify();
}

std::optional<StageLayout> LiveSession::layoutFor(int n) const {
    // n is the number of people to place. A public live picks by the shared layout id, a call by
    // the one chosen now along with the one saved for n people.
    if (!m_privateLive) return StageLayouts::pick(m_layoutId, n);
    return StageLayouts::pickCall(m_callLayoutId, m_session.config().callLayoutOf(n), n);
}

PipCorner LiveSession::pipCorner() const {
    return pip_corner::byName(m_session.config().callPipCorner());
}

void LiveSession::setPipCorner(PipCorner corner) {
    // Choosing the present corner again neither writes the setting nor triggers a redraw.
    if (corner == pipCorner()) return;
    m_session.config().setCallPipCorner(pip_corner::name(corner));
    notify();
}

} // namespace quorvane
