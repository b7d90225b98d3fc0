/*
 * Serves a fixed table of TV sites, each with its home page and live channels, and looks up a site
 * by its id.
 */
#include "uk_tv.h"

namespace quorvane {

const std::vector<UkTvSite>& UkTv::sites() {
    // Built once, on the first call, and kept until the process ends, so callers may hold on to
    // the returned reference.
    static const std::vector<UkTvSite> table{
        {"itvx",
         "ITVX",
         "https://www.itv.com/watch",
         {{"ITV1", "https://www.itv.com/watch?channel=itv"},
          {"ITV2", "https://www.itv.com/watch?channel=itv2"},
          {"ITV3", "https://www.itv.com/watch?channel=itv3"},
          {"ITV4", "https://www.itv.com/watch?channel=itv4"}},
         true},
        {"bbc",
         "BBC iPlayer",
         "https://www.bbc.co.uk/iplayer",
         {{"BBC One", "https://www.bbc.co.uk/iplayer/live/bbcone"},
          {"BBC Two", "https://www.bbc.co.uk/iplayer/live/bbctwo"},
          {"BBC Four", "https://www.bbc.co.uk/iplayer/live/bbcfour"},
          {"BBC News", "https://www.bbc.co.uk/iplayer/live/bbcnews"}},
         false},
        {"channel4",
         "Channel 4",
         "https://www.channel4.com",
         {{"Channel 4", "https://www.channel4.com/now/C4"},
          {"E4", "https://www.channel4.com/now/E4"},
          {"More4", "https://www.channel4.com/now/M4"},
          {"Film4", "https://www.channel4.com/now/F4"}},
         false},
    };
    return table;
}

// Compares ids exactly, case included, and returns a copy: "bbc" is found on the second step,
// while "BBC" gives none.
std::optional<UkTvSite> UkTv::byId(const QString& id) {
    for (const auto& site : sites())
        if (site.id == id) return site;
    return std::nullopt;
}

} // namespace quorvane
