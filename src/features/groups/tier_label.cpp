/*
 * Maps each group tier to the Romanian word shown for it. The switch has no default, so a compiler
 * that warns about unhandled enumerators can point out a newly added tier; until it has a case, it
 * shows as "?".
 */
#include "tier_label.h"

namespace quorvane {

QString tierLabel(GroupTier tier) {
    switch (tier) {
    case GroupTier::personal:
        return QStringLiteral("personal");
    case GroupTier::private_:
        return QStringLiteral("privat");
    case GroupTier::startup:
        return QStringLiteral("startup");
    case GroupTier::primary:
        return QStringLiteral("primar");
    case GroupTier::secondary:
        return QStringLiteral("secundar");
    case GroupTier::tertiary:
        return QStringLiteral("terțiar");
    case GroupTier::quaternary:
        return QStringLiteral("cuaternar");
    case GroupTier::admin:
        return QStringLiteral("administratori");
    case GroupTier::unknown:
        break;
    }
    return QStringLiteral("?");
}

} // namespace quorvane
