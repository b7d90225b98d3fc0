/*
 * Keeps each setting twice: as a member that getters answer from, and as a key in the preferences
 * store. load() opens the stores and fills the members, replacing missing or unusable values with
 * defaults. After that a setter changes its member, writes the key through store() and usually
 * emits changed(). The per-count call layouts have no member and are read from the store on each
 * call. The token takes a separate path through the asynchronous secret store, so code after a
 * co_await there must not assume this object still exists.
 */
#include "app_config.h"

#include "env.h"

#include <QPointer>
#include <QUrl>

namespace quorvane {

namespace {
const char* const kTokenKey = "auth_token";

// Exact and case-sensitive: "MP4" or an empty string is refused. The four names combine two
// choices, which tiktokUseMp4() and tiktokStoreVideo() take apart again.
bool validTikTokMode(const QString& m) {
    return m == "mp4" || m == "player" || m == "mp4Store" || m == "playerStore";
}
} // namespace

AppConfig::AppConfig() : m_serverUrl(defaultServerUrl()) {}

// A store passed as null is not an error here: load() creates the system one in its place.
AppConfig::AppConfig(std::unique_ptr<QSettings> prefs, std::shared_ptr<SecretStore> secrets)
    : m_prefs(std::move(prefs)), m_secrets(std::move(secrets)), m_serverUrl(defaultServerUrl()) {}

AppConfig::~AppConfig() = default;

QString AppConfig::defaultServerUrl() {
    return Env::defaultServer();
}

// The assertion is gone from release builds, where a call before the store exists would
// dereference null, so callers have to keep the order themselves.
QSettings& AppConfig::prefs() const {
    Q_ASSERT_X(m_prefs, "AppConfig", "load() must complete before the store is used");
    return *m_prefs;
}

// Accepts a real bool, as set in this process, and the words "true" and "false", as a settings
// file gives them back. Anything else, such as "1", "True" or the number 1, yields the fallback.
bool AppConfig::readBool(const QString& key, bool fallback) const {
    const QVariant v = prefs().value(key);
    if (!v.isValid()) return fallback;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (s == "true") return true;
        if (s == "false") return false;
    }
    return fallback;
}

// A number written earlier may come back as text, so "12" reads as 12. Text that is not wholly a
// number, such as "12px", gives nullopt rather than 12.
std::optional<qint64> AppConfig::readInt(const QString& key) const {
    const QVariant v = prefs().value(key);
    if (!v.isValid()) return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        if (ok) return n;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> AppConfig::readReal(const QString& key) const {
    const QVariant v = prefs().value(key);
    if (!v.isValid()) return std::nullopt;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
        v.typeId() == QMetaType::LongLong)
        return v.toDouble();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        if (ok) return d;
    }
    return std::nullopt;
}

// Only a plain string counts. An unquoted list such as a, b in an INI file arrives as a
// QStringList and is treated as missing.
std::optional<QString> AppConfig::readText(const QString& key) const {
    const QVariant v = prefs().value(key);
    if (!v.isValid() || v.typeId() != QMetaType::QString) return std::nullopt;
    return v.toString();
}

// sync() pushes the value out at once instead of waiting for the event loop, so a crash soon
// afterwards does not lose it.
void AppConfig::writeValue(const QString& key, const QVariant& value) {
    prefs().setValue(key, value);
    prefs().sync();
}

void AppConfig::removeKey(const QString& key) {
    prefs().remove(key);
    prefs().sync();
}

// Walks through all keys in the store; an empty prefix matches every one of them.
QStringList AppConfig::keysWithPrefix(const QString& prefix) const {
    QStringList out;
    for (const QString& k : prefs().allKeys())
        if (k.startsWith(prefix)) out << k;
    return out;
}

void AppConfig::store(const char* key, const QVariant& value) {
    writeValue(QString::fromLatin1(key), value);
}

// The signal comes last: setters have already changed their member, so a slot sees the new value
// both there and in the store.
void AppConfig::storeAndNotify(const char* key, const QVariant& value) {
    store(key, value);
    emit changed();
}

QCoro::Task<> AppConfig::load() {
    // Stores given to the constructor, or opened by an earlier load(), are kept.
    if (!m_prefs)
        m_prefs =
            std::make_unique<QSettings>(QStringLiteral("Quorvane"), QStringLiteral("Quorvane"));
    if (!m_secrets) m_secrets = std::make_shared<KeychainSecretStore>(QStringLiteral("Quorvane"));

    auto text = [this](const char* k) { return readText(QString::fromLatin1(k)); };
    auto boolean = [this](const char* k, bool d) { return readBool(QString::fromLatin1(k), d); };
    auto integer = [this](const char* k, int d) {
        const auto v = readInt(QString::fromLatin1(k));
        return v ? int(*v) : d;
    };

    m_serverUrl = text("server_url").value_or(defaultServerUrl());
    // setMaxChildren() stores -1 for "not chosen", so a negative number reads as unset, while 0 is
    // a real choice of no children.
    if (const auto mc = readInt("p2p_max_children"); mc && *mc >= 0)
        m_maxChildren = int(*mc);
    else
        m_maxChildren.reset();
    m_allowRelay = boolean("p2p_allow_relay", true);
    m_debugOverlay = boolean("debug_overlay", false);
    // Without "tiktok_mode" the mode follows the boolean "tiktok_download": true gives "mp4Store",
    // false or missing gives "mp4".
    if (const auto mode = text("tiktok_mode"))
        m_tiktokMode = *mode;
    else
        m_tiktokMode = boolean("tiktok_download", false) ? "mp4Store" : "mp4";
    // The stored text may be anything; after this line the member holds one of the four known
    // modes.
    if (!validTikTokMode(m_tiktokMode)) m_tiktokMode = "mp4";
    m_tiktokPhotosStore = boolean("tiktok_photos_store", false);
    m_callChatLines = integer("call_chat_lines", 2);
    m_xAlwaysPost = boolean("x_always_post", false);
    m_translateTo = text("translate_to").value_or(QString());
    m_tvWidth = readReal("tv_width").value_or(1.0);
    m_videoBackground = boolean("video_background", true);
    m_videoDirect = boolean("video_direct", true);
    m_youtubeFill = boolean("youtube_fill", true);
    m_cookieAuto = boolean("posts_cookie_auto", true);
    m_embedDataVersion = integer("embed_data_version", 0);
    m_callLayout = text("call_layout");
    m_callPipCorner = text("call_pip_corner");
    m_notifyChat = boolean("notify_chat", true);
    m_notifyPosts = boolean("notify_posts", true);
    m_videoQuality = text("video_quality").value_or("720p");
    m_lowLatency = boolean("low_latency", true);

    // An older install kept the token in the preferences store: move it.
    // The store is held here: the settings may go while it answers.
    const std::shared_ptr<SecretStore> secrets = m_secrets;
    // Becomes null if this object is destroyed during a co_await. It must be tested after each
    // one, before any member is touched.
    QPointer<AppConfig> self(this);
    const QString tokenKey = QString::fromLatin1(kTokenKey);
    if (prefs().contains(tokenKey)) {
        // An empty value, or one that is not text, is dropped here and never reaches the secret
        // store.
        const auto old = readText(tokenKey);
        removeKey(tokenKey);
        if (old && !old->isEmpty()) co_await secrets->write(tokenKey, *old);
        if (!self) co_return;
    }
    // Read into a local first: assigning the awaited result straight to m_token could write into a
    // destroyed object.
    std::optional<QString> token = co_await secrets->read(tokenKey);
    if (!self) co_return;
    m_token = std::move(token);
}

// token() gives the new value before the secret store has answered. The parameter is taken by
// value so that the coroutine owns its copy across the wait, and no member is used after the
// co_await. Needs m_secrets, from the constructor or load().
QCoro::Task<> AppConfig::setToken(std::optional<QString> token) {
    m_token = token;
    const std::shared_ptr<SecretStore> secrets = m_secrets;
    if (token)
        co_await secrets->write(QString::fromLatin1(kTokenKey), *token);
    else
        co_await secrets->remove(QString::fromLatin1(kTokenKey));
}

QString AppConfig::wsUrl() const {
    return wsUrlOf(m_serverUrl);
}

// Only the scheme, host and port of the address count; its path and query are left out and the
// path becomes /ws. Any scheme other than https gives ws.
QString AppConfig::wsUrlOf(const QString& serverUrl) {
    const QUrl url(serverUrl);
    const bool secure = url.scheme() == "https";
    // Built as a URL, not by joining text, so that an IPv6 host gets its brackets.
    QUrl out;
    out.setScheme(secure ? "wss" : "ws");
    out.setHost(url.host());
    const int defaultPort = secure ? 443 : 80;
    // QUrl reports -1 when no port is written. Under https, 8443 is kept and 443 is left out;
    // under http, 443 is kept because the default there is 80.
    if (url.port() != -1 && url.port() != defaultPort) out.setPort(url.port());
    out.setPath(QStringLiteral("/ws"));
    return out.toString();
}

// True for "mp4Store" and "playerStore"; together with tiktokUseMp4() it tells the modes apart, so
// "playerStore" gives true here and false there.
bool AppConfig::tiktokStoreVideo() const {
    return m_tiktokMode == "mp4Store" || m_tiktokMode == "playerStore";
}
bool AppConfig::tiktokUseMp4() const {
    return m_tiktokMode == "mp4" || m_tiktokMode == "mp4Store";
}

void AppConfig::setLowLatency(bool v) {
    m_lowLatency = v;
    storeAndNotify("low_latency", v);
}

// Trailing slashes go, however many there are: "host//" is kept as "host". wsUrl() is worked out
// on each call, so it follows at once.
void AppConfig::setServerUrl(const QString& address) {
    QString s = address.trimmed();
    while (s.endsWith('/'))
        s.chop(1);
    m_serverUrl = s;
    storeAndNotify("server_url", s);
}

void AppConfig::setMaxChildren(std::optional<int> n) {
    m_maxChildren = n;
    storeAndNotify("p2p_max_children", n ? *n : -1);
}

void AppConfig::setAllowRelay(bool v) {
    m_allowRelay = v;
    storeAndNotify("p2p_allow_relay", v);
}
void AppConfig::setDebugOverlay(bool v) {
    m_debugOverlay = v;
    storeAndNotify("debug_overlay", v);
}
void AppConfig::setCallChatLines(int v) {
    m_callChatLines = v;
    storeAndNotify("call_chat_lines", v);
}
// Stores the corrected mode, not the argument, so an unknown one is saved as "mp4".
void AppConfig::setTikTokMode(const QString& mode) {
    m_tiktokMode = validTikTokMode(mode) ? mode : QStringLiteral("mp4");
    storeAndNotify("tiktok_mode", m_tiktokMode);
}
void AppConfig::setTikTokPhotosStore(bool v) {
    m_tiktokPhotosStore = v;
    storeAndNotify("tiktok_photos_store", v);
}
void AppConfig::setTranslateTo(const QString& v) {
    m_translateTo = v;
    storeAndNotify("translate_to", v);
}
void AppConfig::setVideoBackground(bool v) {
    m_videoBackground = v;
    storeAndNotify("video_background", v);
}
void AppConfig::setXAlwaysPost(bool v) {
    m_xAlwaysPost = v;
    storeAndNotify("x_always_post", v);
}
void AppConfig::setYoutubeFill(bool v) {
    m_youtubeFill = v;
    storeAndNotify("youtube_fill", v);
}
void AppConfig::setCookieAuto(bool v) {
    m_cookieAuto = v;
    storeAndNotify("posts_cookie_auto", v);
}
void AppConfig::setEmbedData() {
    m_embedDataVersion = 1;
    store("embed_data_version", 1);
}
// Nothing is written to the store; listeners notice the new session by the raised number.
void AppConfig::tiktokSessionChanged() {
    ++m_tiktokSession;
    emit changed();
}
void AppConfig::setVideoDirect(bool v) {
    m_videoDirect = v;
    storeAndNotify("video_direct", v);
}
// No corner is expressed by the absence of the key, which load() reads back as nullopt.
void AppConfig::setCallPipCorner(const std::optional<QString>& corner) {
    m_callPipCorner = corner;
    if (corner)
        store("call_pip_corner", *corner);
    else
        removeKey("call_pip_corner");
}
void AppConfig::setNotifyChat(bool v) {
    m_notifyChat = v;
    storeAndNotify("notify_chat", v);
}
void AppConfig::setNotifyPosts(bool v) {
    m_notifyPosts = v;
    storeAndNotify("notify_posts", v);
}
void AppConfig::setVideoQuality(const QString& v) {
    m_videoQuality = v;
    storeAndNotify("video_quality", v);
}

// The key for exactly n people wins. Otherwise the single older-style value serves, but only if it
// was made for n: with n = 1 the prefix is "n1-", whose dash keeps "n12-x" from matching.
std::optional<QString> AppConfig::callLayoutOf(int n) const {
    if (auto v = readText("call_layout_n" + QString::number(n))) return v;
    if (m_callLayout && m_callLayout->startsWith("n" + QString::number(n) + "-"))
        return m_callLayout;
    return std::nullopt;
}

std::optional<int> AppConfig::callMyCellOf(int n) const {
    if (auto v = readInt("call_my_cell_n" + QString::number(n))) return int(*v);
    return std::nullopt;
}

// A negative myCell writes no cell, so one saved earlier for n stays. Neither m_callLayout nor
// changed() is involved; callLayoutOf() finds the new value by reading the store.
void AppConfig::setCallArrangement(int n, const QString& layoutId, int myCell) {
    writeValue("call_layout_n" + QString::number(n), layoutId);
    if (myCell >= 0) writeValue("call_my_cell_n" + QString::number(n), myCell);
}

} // namespace quorvane
