#pragma once

#include "features/nat/nat_test.h"

#include <QCoroTask>
#include <QHash>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;
class QVBoxLayout;

namespace quorvane {

class AppConfig;
class BigButton;
class Session;

// "/settings": the user's own settings in collapsible sections, one open at a
// time; every control writes its setting and shows the stored value again when
// the settings or the session notify.
class SettingsScreen final : public QWidget {
    Q_OBJECT
public:
    struct Section {
        const char* id;
        const char* title;
    };
    static const QList<Section>& sections();

    // clearWebCaches empties the web pages' caches and gives the reason of a
    // failure; unset where the build has no web pages.
    SettingsScreen(AppConfig& config, Session& session, quint16 natPort = kNatTestPort,
                   std::function<std::optional<QString>()> clearWebCaches = {},
                   QWidget* parent = nullptr);

    QString openSection() const { return m_open; }
    void toggle(const QString& id);

private:
    void build();
    QWidget* buildSection(const QString& id);
    QWidget* profileSection();
    QWidget* avSection();
    QWidget* postsSection();
    QWidget* notifySection();
    QWidget* p2pSection();
    QWidget* debugSection();
    QWidget* aboutSection();
    void sync();
    void push(const QString& location);

    QCoro::Task<> resendEmail();
    QCoro::Task<> recheckEmail();
    QCoro::Task<> saveServer();
    QCoro::Task<> logout();
    QCoro::Task<> clearCaches();

    AppConfig& m_config;
    Session& m_session;
    quint16 m_natPort;
    std::function<std::optional<QString>()> m_clearWebCaches;
    QString m_open;
    QHash<QString, QAbstractButton*> m_headers;
    QHash<QString, QWidget*> m_bodies;

    QLabel* m_name = nullptr;
    QLabel* m_email = nullptr;
    QLabel* m_verified = nullptr;
    QLabel* m_unverified = nullptr;
    QWidget* m_emailButtons = nullptr;
    QHash<QString, QAbstractButton*> m_quality;
    QHash<int, QAbstractButton*> m_chatLines;
    QCheckBox* m_background = nullptr;
    QCheckBox* m_xPost = nullptr;
    QCheckBox* m_notifyChat = nullptr;
    QCheckBox* m_notifyPosts = nullptr;
    QCheckBox* m_relay = nullptr;
    QLabel* m_childrenLine = nullptr;
    QSlider* m_children = nullptr;
    QCheckBox* m_lowLatency = nullptr;
    QCheckBox* m_overlay = nullptr;
    QLineEdit* m_server = nullptr;
    QLabel* m_ws = nullptr;
    QLabel* m_aboutServer = nullptr;
    BigButton* m_changePassword = nullptr;
    bool m_savingServer = false;
};

// The build time stamp shown under "Despre", its "_" turned into blanks.
QString buildStampShown();

} // namespace quorvane
