#pragma once

namespace quorvane {

class StoreClient;

// A group's documents through the storage server (a plain value: screens
// reach it without change notifications).
class DocsService final {
public:
    explicit DocsService(StoreClient& storeClient) : m_storeClient(storeClient) {}
    StoreClient& storeClient() const { return m_storeClient; }

private:
    StoreClient& m_storeClient;
};

} // namespace quorvane
