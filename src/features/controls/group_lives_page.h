#pragma once

#include <QWidget>

class QVBoxLayout;

namespace quorvane {

class Api;
class GroupLivesLoader;
class Timers;

// "Live-uri în grup": every running live of the group as its card; asks again
// every 20 s while open.
class GroupLivesPage final : public QWidget {
    Q_OBJECT
public:
    GroupLivesPage(Api& api, QString groupId, Timers& timers, QWidget* parent = nullptr);

    GroupLivesLoader* loader() const { return m_loader; }

private:
    void rebuild();

    GroupLivesLoader* m_loader = nullptr;
    QVBoxLayout* m_list = nullptr;
};

} // namespace quorvane
