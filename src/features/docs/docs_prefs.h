#pragma once

#include <QString>

namespace quorvane {

class AppConfig;

// Whether a level of a group's documents tree shows its empty folders. Only
// true is stored; false is the absence of the key.
class DocsPrefs final {
public:
    static bool showEmpty(const AppConfig& config, const QString& groupId, const QString& caen);
    static void setShowEmpty(AppConfig& config, const QString& groupId, const QString& caen,
                             bool value);
    // "docs.showEmpty.<group>.<code>"; the root's code is "".
    static QString key(const QString& groupId, const QString& caen);
};

} // namespace quorvane
