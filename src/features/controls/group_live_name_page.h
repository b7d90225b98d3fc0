#pragma once

#include <QCoroTask>
#include <QWidget>

class QLineEdit;
class QRadioButton;
class QWidget;

namespace quorvane {

class Api;
class AppConfig;
class BigButton;
class ParamsService;

// Names a group live before it starts: the default name remembered for the
// group on this device, or a name for this live only. "Mai departe" creates the
// live (POST "/lives") and pops the page with its id; back pops with nothing.
class GroupLiveNamePage final : public QWidget {
    Q_OBJECT
public:
    GroupLiveNamePage(Api& api, AppConfig& prefs, const ParamsService* params, QString groupId,
                      QString groupName, bool leadersOnly = false, QWidget* parent = nullptr);

    static QString defaultNameKey(const QString& groupId, bool leadersOnly);
    static QString specificKey(const QString& groupId, bool leadersOnly);

    bool useDefault() const { return m_useDefault; }
    bool busy() const { return m_busy; }

private:
    void setMode(bool useDefault);
    QCoro::Task<> next();

    Api& m_api;
    AppConfig& m_prefs;
    const ParamsService* m_params;
    QString m_groupId;
    bool m_leadersOnly;
    bool m_useDefault = true;
    bool m_busy = false;
    QRadioButton* m_defaultChoice = nullptr;
    QRadioButton* m_specificChoice = nullptr;
    QLineEdit* m_defaultName = nullptr;
    QLineEdit* m_specificName = nullptr;
    QWidget* m_defaultBox = nullptr;
    QWidget* m_specificBox = nullptr;
    BigButton* m_next = nullptr;
};

} // namespace quorvane
