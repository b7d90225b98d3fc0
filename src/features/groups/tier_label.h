#pragma once

#include "groups_records.h"

#include <QString>

namespace quorvane {

// How a group's tier is named to the user ("primar", "privat", …; "?" when unknown).
QString tierLabel(GroupTier tier);

} // namespace quorvane
