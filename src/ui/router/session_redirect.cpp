/*
 * Decides from the path and the user's account state whether a location stands or gives way to
 * another. A pending password change is checked before e-mail confirmation, and both outrank the
 * page asked for.
 */
#include "session_redirect.h"

#include "core/user.h"
#include "location.h"
#include "route_table.h"

namespace quorvane {

std::optional<QString> sessionRedirect(const QString& location, const User* user) {
    const Location loc = Location::parse(location);
    const QString& path = loc.path;
    if (user) {
        if (user->mustChangePassword) {
            if (path != QLatin1String("/change-password"))
                return QStringLiteral("/change-password");
            // Already on the required page: naming it again would redirect it to itself without
            // end.
            return std::nullopt;
        }
        if (user->emailVerificationRequired) {
            if (path != QLatin1String("/confirm-email")) return QStringLiteral("/confirm-email");
        } else if (path == QLatin1String("/confirm-email")) {
            return QStringLiteral("/home");
        }
        return std::nullopt;
    }
    // Encoding keeps any "&" of the location inside the value of next.
    if (!isPublicPath(path))
        return QStringLiteral("/?next=") + Location::encodeComponent(loc.text());
    return std::nullopt;
}

} // namespace quorvane
