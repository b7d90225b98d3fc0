#pragma once

#include "core/env.h"

#include <QString>
#include <optional>

namespace quorvane {

// The address as the settings store it: trimmed, without trailing "/".
QString normalServerAddress(const QString& text);
// Why a typed server address cannot be used, in Romanian; none when it can.
// Only http(s) with a host; plain http only for this machine, except in the
// development build.
std::optional<QString> serverAddressProblem(const QString& text, AppEnv env = Env::current());

} // namespace quorvane
