#pragma once

#include <QString>
#include <optional>

namespace quorvane {

struct User;

// The top-level redirect: where a location must go for the signed-in user (or
// for nobody, when user is null); none when it stands. Only the path counts.
std::optional<QString> sessionRedirect(const QString& location, const User* user);

} // namespace quorvane
