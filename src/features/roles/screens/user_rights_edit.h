#pragma once

#include "features/roles/roles_records.h"

namespace quorvane {

// What the roles page hands the user-rights page: the account and the catalogue.
struct UserRightsEdit {
    RoleUser user;
    RolesView view;
};

} // namespace quorvane
