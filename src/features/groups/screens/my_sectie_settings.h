#pragma once

#include "features/geo/geo_place.h"
#include "features/geo/geo_records.h"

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

    bool loaded() const { return m_loaded; }
    const std::optional<QString>& error() const { return m_error; }
    QCoro::Task<> load();

private:
    void rebuild();
    QCoro::Task<> reset();

    Api& m_api;
    GroupsService& m_groups;
    std::optional<GeoPlace> m_place;
    std::optional<GeoLocMine> m_loc;
    bool m_loaded = false;
    // Whether a load ever succeeded: only then are the values known.
    bool m_known = false;
    std::optional<QString> m_error;
    quint64 m_seq = 0;
    QVBoxLayout* m_layout = nullptr;
    // Outlives the rows: a reset button rebuilt during a reset starts busy.
    SendAction* m_resetting = nullptr;
};

} // namespace quorvane
