#pragma once

// Values that ride along with the outside-media routes as their extra object.

#include "media_item.h"

#include <QString>
#include <optional>
#include <vector>

namespace quorvane {

// The channel pager: the channels and where to start.
struct ChannelsPlay {
    std::vector<MediaItem> channels;
    int start = 0;

    bool operator==(const ChannelsPlay&) const = default;
};

// Editing a favourites node: none when adding, with the folder a new node goes in.
struct FavEdit {
    std::optional<QString> nodeId;
    std::optional<QString> parentId;
    bool readOnly = false;

    bool operator==(const FavEdit&) const = default;
};

// Playing one node of a favourites folder.
struct FavPlay {
    QString folderId;
    QString nodeId;

    bool operator==(const FavPlay&) const = default;
};

// A country of the IPTV lists.
struct TvCountry {
    QString code;
    QString name;

    bool operator==(const TvCountry&) const = default;
};

} // namespace quorvane
