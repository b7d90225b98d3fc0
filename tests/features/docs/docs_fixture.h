#pragma once

#include "features/docs/docs_api.h"
#include "features/storage/store_client.h"
#include "manual_timers.h"
#include "platform_fixture.h"

#include <memory>

namespace quorvane::test {

// A signed-in member of group "g1" on the fake platform, with the storage
// client and documents client over the fake storage node, on a virtual clock.
class DocsFixture : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        member = &signIn("ana");
        platform.docs.addGroup("g1", "Cartierul Florilor", member->uid);
        store = std::make_unique<StoreClient>(*session);
        api = std::make_unique<DocsApi>(*store);
    }
    Timers& timers() override { return clock; }

    fake::FakeServer& node() { return platform.storage.node; }
    fake::Request lastNodeRequest() { return node().requests().last(); }

    ManualTimers clock;
    fake::FakeUser* member = nullptr;
    std::unique_ptr<StoreClient> store;
    std::unique_ptr<DocsApi> api;
};

} // namespace quorvane::test
