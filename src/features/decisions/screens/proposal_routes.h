#pragma once

namespace quorvane {

class Router;
class Timers;

// Registers the proposal composer ("/groups/:id/votes/new") and the proposal
// types menu ("/groups/:id/propuneri").
void registerProposalRoutes(Router& router, Timers& timers);

} // namespace quorvane
