#pragma once

#include "features/geo/geo_place.h"
#include "features/geo/geo_records.h"
#include "ui/kit/screen_loader.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace quorvane {

class Api;
class GroupsService;
class SendAction;

// The user's own address and polling section, with the address button and the
// reset of the section. Loads when created, after a confirmed address and
// after a successful reset. A failed load says so and offers a retry; it
// never reads as "not chosen".
class MySectieSettings final : public QWidget {
    Q_OBJECT
public:
    MySectieSettings(Api& api, GroupsService& groups, QWidget* parent = nullptr);

    // Whether a load ended, well or not.
    bool loaded() const { return m_loader.value || m_loader.error; }
    const std::optional<QString>& error() const { return m_loader.error; }
    QCoro::Task<> load();

private:
    void rebuild();
    QCoro::Task<> reset();

    Api& m_api;
    GroupsService& m_groups;
    struct Mine {
        std::optional<GeoPlace> place;
        GeoLocMine loc;
    };
    // Only the newest load reaches the section; a value means it is known.
    ScreenLoader<Mine> m_loader{*this, [this] { rebuild(); }};
    QVBoxLayout* m_layout = nullptr;
    // Outlives the rows: a reset button rebuilt during a reset starts busy.
    SendAction* m_resetting = nullptr;
};

} // namespace quorvane
