#pragma once

#include "core/json.h"

#include <QString>
#include <array>
#include <string_view>

namespace quorvane {

// Builds an EnumNames table from literals; the groups enumerations pair it
// with a static_assert against `unknown` so a missing name cannot slip in.
template <typename... S> constexpr auto enumWireNames(const S&... names) {
    return std::array<std::string_view, sizeof...(S)>{std::string_view(names)...};
}

// Log text of an enumeration member, e.g. "GroupTier.primary". Works for the
// enumerations whose EnumNames carry the enumeration's own name as `type`.
template <typename E> QString enumText(E value) {
    constexpr std::string_view type = EnumNames<E>::type;
    return QString::fromUtf8(type.data(), qsizetype(type.size())) + u'.' + wireName(value);
}

} // namespace quorvane
