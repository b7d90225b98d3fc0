#include "back_hook.h"

namespace quorvane {

quint64 BackHook::set(Callback callback) {
    m_callback = std::move(callback);
    m_token = ++m_lastToken;
    return m_token;
}

void BackHook::clear(quint64 token) {
    if (token == 0 || m_token != token) return;
    m_callback = nullptr;
    m_token = 0;
}

bool BackHook::consume() const {
    // Copy: the callback may replace or clear the hook.
    Callback callback = m_callback;
    return callback && callback();
}

} // namespace quorvane
