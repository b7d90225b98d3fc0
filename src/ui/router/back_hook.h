#pragma once

#include <QtGlobal>
#include <functional>

namespace quorvane {

// One process-wide callback through which the screen shown can swallow back
// requests (the document editor with unsaved changes). The last screen to set
// it wins; a screen clears it only while it still holds its own callback.
class BackHook final {
public:
    using Callback = std::function<bool()>;

    // Installs the callback; the token identifies it for clear().
    static quint64 set(Callback callback);
    // Clears the hook when it still holds the callback of `token`.
    static void clear(quint64 token);
    static bool isSet();
    // Asks the hook: true when it consumed the back request.
    static bool consume();

private:
    BackHook() = delete;
};

} // namespace quorvane
