// The reply decoder and the core's reading rules and records.
//
// First byte 0xF0 and up: the body decoded with an error status (400 + the
// byte's low bits), as every verb decodes a refusal. Otherwise the byte picks a
// reader of the core (mod their count) and the rest is a successful reply.

#include "fuzz_support.h"

#include "core/api.h"
#include "core/formatted_text.h"
#include "core/live_records.h"
#include "core/notification_item.h"
#include "core/user.h"

#include <array>

namespace quorvane::fuzz {
namespace {

template <typename F> void attempt(F&& f) {
    try {
        f();
    } catch (const Failure&) {
    }
}

// Every rule of json.h on every member, as a record with that key would read it.
void rules(const Json& value) {
    (void)jsonText(value);
    if (value.is_array()) {
        (void)read::textForms(value);
        return;
    }
    if (!value.is_object()) return;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const char* key = it.key().c_str();
        attempt([&] { (void)read::text(value, key); });
        attempt([&] { (void)read::textOpt(value, key); });
        attempt([&] { (void)read::integer(value, key); });
        attempt([&] { (void)read::integerOpt(value, key); });
        attempt([&] { (void)read::toInteger(it.value(), key); });
        attempt([&] { (void)read::real(value, key); });
        attempt([&] { (void)read::boolean(value, key); });
        attempt([&] { (void)read::texts(value, key); });
        attempt([&] { (void)read::flag(value, key); });
        attempt([&] { (void)read::requiredInteger(value, key); });
        attempt([&] { (void)read::requiredText(value, key); });
        attempt([&] { (void)read::truthOpt(value, key); });
        attempt([&] { (void)read::object(value, key); });
        if (it->is_array()) (void)read::textForms(*it);
    }
}

// What is written back parses to the same value.
void roundTrip(const Json& value) {
    const QByteArray text = dumpJson(value);
    if (parseJson(text) != value) __builtin_trap();
}

constexpr std::array<Reader, 12> kReaders{
    rules,
    roundTrip,
    readRecord<User>,
    readRecord<UserRef>,
    readRecord<NotificationItem>,
    readRecord<LiveInfo>,
    readRecord<ChatMsg>,
    readRecord<SpeakerRequest>,
    readRecord<StageSpeaker>,
    readRecord<LiveParticipant>,
    readRecord<FormattedText>,
    readRecord<TextPart>,
};

} // namespace
} // namespace quorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quorvane;
    using namespace quorvane::fuzz;
    if (size == 0) return 0;
    const QByteArray body = bytesOf(data + 1, size - 1);
    const int status = data[0] >= 0xF0 ? 400 + (data[0] & 0x0F) : 200;
    Json value;
    try {
        value = Api::decode(status, body);
    } catch (const Failure&) {
        return 0;
    }
    if (status != 200) __builtin_trap(); // a refusal always throws
    try {
        kReaders[data[0] % kReaders.size()](value);
    } catch (const Failure&) {
    }
    return 0;
}
