#pragma once

#include <QtGlobal>
#include <functional>

namespace quorvane {

// The callback of a router (Router::backHook()) through which the screen shown
// can swallow back requests (the document editor with unsaved changes). The
// last screen to set it wins; a screen clears it only while it still holds its
// own callback.
class BackHook final {
public:
    using Callback = std::function<bool()>;

    // Installs the callback; the token identifies it for clear().
    quint64 set(Callback callback);
    // Clears the hook when it still holds the callback of `token`.
    void clear(quint64 token);
    bool isSet() const { return bool(m_callback); }
    // Asks the hook: true when it consumed the back request.
    bool consume() const;

private:
    Callback m_callback;
    quint64 m_token = 0;
    quint64 m_lastToken = 0;
};

} // namespace quorvane
