#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace quorvane {

// One playable stream: its address, the request headers the player must send
// and the lists it was found in.
struct MediaItem {
    QString title;
    QString url;
    std::vector<std::pair<QString, QString>> headers;
    QStringList sources;

    bool operator==(const MediaItem&) const = default;
};

} // namespace quorvane
