/*
 * Keeps one settings key per group and level, written when true and removed when false, so a
 * missing key reads as false.
 */
#include "docs_prefs.h"

#include "core/app_config.h"

namespace quorvane {

QString DocsPrefs::key(const QString& groupId, const QString& caen) {
    // Group "g1" with code "62" gives "docs.showEmpty.g1.62".
    return QStringLiteral("docs.showEmpty.") + groupId + '.' + caen;
}

bool DocsPrefs::showEmpty(const AppConfig& config, const QString& groupId, const QString& caen) {
    return config.readBool(key(groupId, caen), false);
}

void DocsPrefs::setShowEmpty(AppConfig& config, const QString& groupId, const QString& caen,
                             bool value) {
    if (value)
        config.writeValue(key(groupId, caen), true);
    else
        config.removeKey(key(groupId, caen));
}

} // namespace quorvane
