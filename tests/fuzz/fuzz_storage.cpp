// The storage nodes' wire format: tickets, node pages and items (with the
// chat message or post an item carries) and error replies. The first byte
// picks the reader (mod their count), the rest is the node's reply.

#include "fuzz_support.h"

#include "features/groups/chat_message.h"
#include "features/posts/post.h"
#include "features/posts/posts_service.h"
#include "features/storage/store_client.h"
#include "features/storage/store_records.h"

#include <array>

namespace quorvane::fuzz {
namespace {

// An item's body as the sync store takes it in, by the item's kind.
void carried(const StoreItem& item) {
    writeBack(item);
    if (!item.body.is_object()) return;
    try {
        if (item.kind == StoreKind::chat) writeBack(ChatMessage::fromJson(item.body));
        if (item.kind == StoreKind::post) {
            (void)PostsService::mediaHashes(item.body);
            writeBack(Post::fromJson(item.body));
        }
    } catch (const Failure&) {
    }
}

void page(const Json& value) {
    for (const StoreItem& item : read::reply<StoreItemsPage>(value).items)
        carried(item);
}

void item(const Json& value) {
    carried(read::reply<StoreItem>(value));
}

// An error reply: its text as the client shows it, whatever the bytes.
void refusal(const Json& value) {
    (void)StoreClient::errorMessage(500, dumpJson(value));
}

constexpr auto kReaders = std::to_array<Reader>({
    page,
    item,
    refusal,
    readRecord<StoreTicket>,
    readRecord<StoreBlobRef>,
});

} // namespace
} // namespace quorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvane;
    // An error body need not be JSON at all.
    if (size > 0 && data[0] == 0xFF) {
        (void)StoreClient::errorMessage(404, fuzz::bytesOf(data + 1, size - 1));
        return 0;
    }
    fuzz::dispatch(fuzz::kReaders, data, size);
    return 0;
}
