#pragma once

#include "features/geo/geo_place.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;

namespace quorvane {

class Api;
class GroupsService;

// The group's place, the polling section of its leader: a line when there is
// none, the leader's way to choose an address, or the section's block; the
// leader also changes the address or resets the section under it.
class GroupPlace final : public QWidget {
    Q_OBJECT
public:
    GroupPlace(Api& api, GroupsService& groups, std::optional<GeoPlace> place, bool isLeader,
               QWidget* parent = nullptr);

private:
    void openSection();

    Api& m_api;
    GroupsService& m_groups;
    std::optional<GeoPlace> m_place;
};

// "Schimbă adresa" (outlined) with an address, "Alege adresa ta" (filled)
// without; opens the user's location page and runs `after` when a place was
// confirmed there.
QAbstractButton* myAddressButton(bool hasAddress, const QString& key,
                                 std::function<void()> after = {}, QWidget* parent = nullptr);

// Clears the user's polling section (PUT "/geo/me" with {}); true on success.
QCoro::Task<bool> resetMySectie(QWidget* context, Api& api, GroupsService& groups);

} // namespace quorvane
