#pragma once

#include "features/groups/dom_cod.h"

#include <QCoroTask>
#include <functional>
#include <optional>

class QWidget;

namespace quorvane {

class GroupsService;
class Router;
class Session;

// Lets the user choose one activity domain over `context`; none when nothing
// was chosen.
using DomainPicker = std::function<QCoro::Task<std::optional<DomCod>>(QWidget* context)>;

// Registers "/roles", "/roles/user" and the leader settings page of a group.
void registerRolesRoutes(Router& router, Session& session, GroupsService* groups,
                         DomainPicker pickDomain);

} // namespace quorvane
