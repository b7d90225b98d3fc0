/*
 * Declares the settings object: plain members behind cheap getters, plus typed access to keys that
 * have no member. The members start at the defaults given here and take the stored values when
 * load() runs. The changed() signal carries no detail, so a listener has to read again whatever it
 * depends on. The preferences store belongs to this object alone, while the secret store is
 * shared.
 */
#pragma once

#include "secret_store.h"

#include <QCoroTask>
#include <QObject>
#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

namespace quorvane {

// The user's settings, kept in the preferences store (QSettings), plus the
// session token, kept in the secret store. QSettings keeps no types, so a value
// of the wrong kind under a key reads as that key's default.
class AppConfig final : public QObject {
    Q_OBJECT
public:
    // The system stores, opened by load().
    AppConfig();
    // Given stores (tests).
    AppConfig(std::unique_ptr<QSettings> prefs, std::shared_ptr<SecretStore> secrets);
    ~AppConfig() override;

    // On a default-built object, await this before using setters or the key-based reads, which
    // need the store it opens. Plain getters work earlier and give defaults.
    QCoro::Task<> load();

    static QString defaultServerUrl();
    QString wsUrl() const;
    // Static, so an address can be turned into its socket form without being saved first.
    static QString wsUrlOf(const QString& serverUrl);

    // The session token (memory copy of the secret store).
    std::optional<QString> token() const { return m_token; }
    // nullopt removes the stored secret. changed() is not emitted.
    QCoro::Task<> setToken(std::optional<QString> token);

    bool lowLatency() const { return m_lowLatency; }
    QString serverUrl() const { return m_serverUrl; }
    std::optional<int> maxChildren() const { return m_maxChildren; }
    bool allowRelay() const { return m_allowRelay; }
    bool debugOverlay() const { return m_debugOverlay; }
    int callChatLines() const { return m_callChatLines; }
    QString tiktokMode() const { return m_tiktokMode; }
    bool tiktokPhotosStore() const { return m_tiktokPhotosStore; }
    QString translateTo() const { return m_translateTo; }
    bool videoBackground() const { return m_videoBackground; }
    // Has no setter: a value written under "tv_width" shows here after the next load().
    double tvWidth() const { return m_tvWidth; }
    bool xAlwaysPost() const { return m_xAlwaysPost; }
    bool youtubeFill() const { return m_youtubeFill; }
    bool cookieAuto() const { return m_cookieAuto; }
    int embedDataVersion() const { return m_embedDataVersion; }
    // Counts tiktokSessionChanged() calls in this run; compare it with an earlier reading, as the
    // number itself means nothing.
    int tiktokSession() const { return m_tiktokSession; }
    bool videoDirect() const { return m_videoDirect; }
    std::optional<QString> callLayout() const { return m_callLayout; }
    std::optional<QString> callPipCorner() const { return m_callPipCorner; }
    bool notifyChat() const { return m_notifyChat; }
    bool notifyPosts() const { return m_notifyPosts; }
    QString videoQuality() const { return m_videoQuality; }

    bool tiktokStoreVideo() const;
    bool tiktokUseMp4() const;

    void setLowLatency(bool v);
    void setServerUrl(const QString& address);
    // nullopt withdraws the choice, which is not the same as 0.
    void setMaxChildren(std::optional<int> n);
    void setAllowRelay(bool v);
    void setDebugOverlay(bool v);
    void setCallChatLines(int v);
    void setTikTokMode(const QString& mode);
    void setTikTokPhotosStore(bool v);
    void setTranslateTo(const QString& v);
    void setVideoBackground(bool v);
    void setXAlwaysPost(bool v);
    void setYoutubeFill(bool v);
    void setCookieAuto(bool v);
    void setEmbedData();
    void tiktokSessionChanged();
    void setVideoDirect(bool v);
    // Saves without emitting changed(), as setEmbedData() and setCallArrangement() do.
    void setCallPipCorner(const std::optional<QString>& corner);
    void setNotifyChat(bool v);
    void setNotifyPosts(bool v);
    void setVideoQuality(const QString& v);

    std::optional<QString> callLayoutOf(int n) const;
    std::optional<int> callMyCellOf(int n) const;
    void setCallArrangement(int n, const QString& layoutId, int myCell);

    // Typed access to the store for the keys other areas keep here.
    bool readBool(const QString& key, bool fallback) const;
    // nullopt stands for both a missing key and an unusable value, so the caller picks the
    // default.
    std::optional<qint64> readInt(const QString& key) const;
    std::optional<double> readReal(const QString& key) const;
    std::optional<QString> readText(const QString& key) const;
    // Goes past the members: writing a key that has one leaves its getter at the old value until
    // load() runs again, and changed() is not emitted.
    void writeValue(const QString& key, const QVariant& value);
    void removeKey(const QString& key);
    QStringList keysWithPrefix(const QString& prefix) const;

signals:
    void changed();

private:
    QSettings& prefs() const;
    void store(const char* key, const QVariant& value);
    void storeAndNotify(const char* key, const QVariant& value);

    std::unique_ptr<QSettings> m_prefs;
    // Shared because load() and setToken() hold their own reference while they wait, which keeps
    // the store alive if this object goes first.
    std::shared_ptr<SecretStore> m_secrets;
    std::optional<QString> m_token;

    bool m_lowLatency = true;
    QString m_serverUrl;
    // Empty means no choice was made; DeviceInfo then uses its own default when relaying is
    // allowed.
    std::optional<int> m_maxChildren;
    bool m_allowRelay = true;
    bool m_debugOverlay = false;
    int m_callChatLines = 2;
    QString m_tiktokMode = QStringLiteral("mp4");
    bool m_tiktokPhotosStore = false;
    QString m_translateTo;
    bool m_videoBackground = true;
    double m_tvWidth = 1.0;
    bool m_xAlwaysPost = false;
    bool m_youtubeFill = true;
    bool m_cookieAuto = true;
    int m_embedDataVersion = 0;
    int m_tiktokSession = 0;
    bool m_videoDirect = true;
    // Set only by load(), and used by callLayoutOf() when the count has no key of its own.
    std::optional<QString> m_callLayout;
    std::optional<QString> m_callPipCorner;
    bool m_notifyChat = true;
    bool m_notifyPosts = true;
    QString m_videoQuality = QStringLiteral("720p");
};

} // namespace quorvane
