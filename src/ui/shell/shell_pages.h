#pragma once

#include "features/nat/nat_test.h"

namespace quorvane {

class AppConfig;
class GroupsService;
class Router;
class Session;
class Timers;

// Registers the shell's own pages: "/lives", "/search", "/inbox", "/profile"
// and "/settings". `groups` may be null (no group names on live cards).
void registerShellPages(Router& router, AppConfig& config, Session& session, GroupsService* groups,
                        Timers& timers, quint16 natPort = kNatTestPort);

} // namespace quorvane
