#pragma once

#include "core/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace quorvane {

// One stored variant of an uploaded file.
struct MediaQuality {
    QString name;
    QString hash;
    std::optional<qint64> kbps, width, height;

    static MediaQuality fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const MediaQuality&) const = default;
};

// The description of an uploaded file, as posts carry it.
struct Media {
    QString hash;
    QString mime;
    std::optional<qint64> size;
    std::optional<double> duration;
    std::optional<qint64> width, height;
    std::optional<QString> cover;
    std::optional<QString> blurhash;
    std::vector<MediaQuality> qualities;

    static Media fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const Media&) const = default;
};

} // namespace quorvane
