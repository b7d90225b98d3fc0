#pragma once

#include <QCoroTask>
#include <QWidget>

class QVBoxLayout;

namespace quorvane {

class Api;
class GroupLivesLoader;
class Timers;

// The group's running lives at the top of its page: nothing without one, the
// live's card with one, and with more a band ("group-lives-many") that opens
// the page of all of them. Asks again every 20 s while shown.
class GroupLiveBanner final : public QWidget {
    Q_OBJECT
public:
    GroupLiveBanner(Api& api, QString groupId, Timers& timers, QWidget* parent = nullptr);

    GroupLivesLoader* loader() const { return m_loader; }
    // Shown only while a live runs.
    void showState();

private:
    void rebuild();
    QCoro::Task<> openPage();

    Api& m_api;
    QString m_groupId;
    Timers& m_timers;
    GroupLivesLoader* m_loader = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

} // namespace quorvane
