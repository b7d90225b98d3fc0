#include "back_hook.h"

namespace quorvane {

namespace {
struct Slot {
    BackHook::Callback callback;
    quint64 token = 0;
    quint64 lastToken = 0;
};
Slot& slot() {
    static Slot s;
    return s;
}
} // namespace

quint64 BackHook::set(Callback callback) {
    Slot& s = slot();
    s.callback = std::move(callback);
    s.token = ++s.lastToken;
    return s.token;
}

void BackHook::clear(quint64 token) {
    Slot& s = slot();
    if (token == 0 || s.token != token) return;
    s.callback = nullptr;
    s.token = 0;
}

bool BackHook::isSet() {
    return bool(slot().callback);
}

bool BackHook::consume() {
    // Copy: the callback may replace or clear the hook.
    Callback callback = slot().callback;
    return callback && callback();
}

} // namespace quorvane
