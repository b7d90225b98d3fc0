/*
 * Extends the groups screens setup with a calls service, the routes of decisions, proposals and
 * votes, and one secondary group that is ready before a test body runs.
 */
#pragma once

#include "features/calls/calls_service.h"
#include "features/decisions/screens/decision_routes.h"
#include "features/decisions/screens/proposal_routes.h"
#include "features/decisions/screens/votes_routes.h"
#include "groups_screens_fixture.h"

#include <memory>

namespace quorvane::test {

// The groups screens with the decision areas and calls; Ana, signed in, leads
// "Vecinii" (g1) with Dan.
class DecisionScreensFixture : public GroupsScreensFixture {
protected:
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        // Built from the session and realtime objects, so the base setup has to run first; the
        // context gets a bare pointer and no ownership.
        calls = std::make_unique<CallsService>(*session, *realtime);
        context.calls = calls.get();
        registerDecisionRoutes(*router, clock);
        registerProposalRoutes(*router, clock);
        registerVotesRoutes(*router, clock);
        ana = &signInAna();
        dan = &platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
        platform.groups.addGroup("g1", "Vecinii", ana->uid, "secondary");
        platform.groups.addMember("g1", dan->uid);
    }

    // The base goes down while the service that the context points to still exists.
    void TearDown() override {
        GroupsScreensFixture::TearDown();
        calls.reset();
    }

    std::unique_ptr<CallsService> calls;
    fake::FakeUser* ana = nullptr;
    fake::FakeUser* dan = nullptr;
};

} // namespace quorvane::test
