#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace quorvane {

// One channel of a UK TV site.
struct UkTvChannel {
    QString name;
    QString url; // the channel's live page

    bool operator==(const UkTvChannel&) const = default;
};

// A UK TV site of the fixed table.
struct UkTvSite {
    QString id;
    QString name;
    QString home; // the site's home page
    std::vector<UkTvChannel> channels;
    bool perSite = false; // the TV-site page applies this site's own handling

    bool operator==(const UkTvSite&) const = default;
};

// The fixed table of the three UK TV sites.
class UkTv {
public:
    static const std::vector<UkTvSite>& sites();
    // The site of that id; none when the id is unknown.
    static std::optional<UkTvSite> byId(const QString& id);
};

} // namespace quorvane
