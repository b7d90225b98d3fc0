// Realtime frames as the signalling client receives them (any bytes; only a
// JSON map goes on), then the message read by its "type" as the hub's and the
// live session's listeners read it: presence, the live tree and link
// messages, and the session's chat, participants, requests and stage. A map
// of any other type goes to every reader.

#include "fuzz_support.h"

#include "core/live_records.h"
#include "features/groups/group_online.h"
#include "live/tree_messages.h"

#include <array>
#include <string_view>

namespace quorvane::fuzz {
namespace {

// The session reads these lists from the key of the same name.
template <typename R> void listUnder(const Json& m, const char* key) {
    for (const auto& r : read::list<R>(m, key))
        writeBack(r);
}

struct Route {
    std::string_view type;
    Reader reader;
};

constexpr auto kRoutes = std::to_array<Route>({
    {"groupOnline", readRecord<GroupOnline>},
    {"assign", readRecord<AssignMsg>},
    {"addChild", readRecord<AddChildMsg>},
    {"standbyAssign", readRecord<StandbyAssignMsg>},
    {"standbyChild", readRecord<AddChildMsg>},
    {"standbyUse", readRecord<StandbyUseMsg>},
    {"closeLink", readRecord<CloseLinkMsg>},
    {"signal", readRecord<SignalMsg>},
    {"nodeInfo", readRecord<NodeInfoMsg>},
    {"waiting", readRecord<StatusMsg>},
    {"hold", readRecord<StatusMsg>},
    {"chat", readRecord<ChatMsg>},
    {"joined", [](const Json& m) { writeBack(read::record<LiveInfo>(m, "live")); }},
    {"participants", [](const Json& m) { listUnder<LiveParticipant>(m, "items"); }},
    {"requests", [](const Json& m) { listUnder<SpeakerRequest>(m, "items"); }},
    {"stage", [](const Json& m) { listUnder<StageSpeaker>(m, "speakers"); }},
});

void run(Reader reader, const Json& m) {
    try {
        reader(m);
    } catch (const Failure&) {
    }
}

} // namespace
} // namespace quorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvane;
    using namespace quorvane::fuzz;
    Json m;
    if (!parsed(bytesOf(data, size), m) || !m.is_object()) return 0;
    const Json* type = read::find(m, "type");
    const std::string_view name =
        type && type->is_string() ? std::string_view(type->get_ref<const std::string&>()) : "";
    bool routed = false;
    for (const Route& route : kRoutes)
        if (route.type == name) {
            run(route.reader, m);
            routed = true;
        }
    if (!routed)
        for (const Route& route : kRoutes)
            run(route.reader, m);
    return 0;
}
