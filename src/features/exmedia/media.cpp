/*
 * Reads and writes the JSON description of an uploaded file and its stored variants. A Media reads
 * its qualities as a list of MediaQuality records and writes them back under the same key.
 */
#include "media.h"

namespace quorvane {

// The keys are spelled out here and again in toJson, so a new field needs a line in both. The
// numbers are optional, which keeps an absent kbps apart from one of 0.
MediaQuality MediaQuality::fromJson(const Json& obj) {
    MediaQuality q;
    q.name = read::text(obj, "name");
    q.hash = read::text(obj, "hash");
    q.kbps = read::integerOpt(obj, "kbps");
    q.width = read::integerOpt(obj, "width");
    q.height = read::integerOpt(obj, "height");
    return q;
}

Json MediaQuality::toJson() const {
    Json j = Json::object();
    j["name"] = ss(name);
    j["hash"] = ss(hash);
    write::opt(j, "kbps", kbps);
    write::opt(j, "width", width);
    write::opt(j, "height", height);
    return j;
}

Media Media::fromJson(const Json& obj) {
    Media m;
    m.hash = read::text(obj, "hash");
    m.mime = read::text(obj, "mime");
    m.size = read::integerOpt(obj, "size");
    m.duration = read::realOpt(obj, "duration");
    m.width = read::integerOpt(obj, "width");
    m.height = read::integerOpt(obj, "height");
    m.cover = read::textOpt(obj, "cover");
    m.blurhash = read::textOpt(obj, "blurhash");
    m.qualities = read::list<MediaQuality>(obj, "qualities");
    return m;
}

// Mirrors fromJson key by key; hash, mime and qualities are written even when empty, while the
// other members go through write::opt.
Json Media::toJson() const {
    Json j = Json::object();
    j["hash"] = ss(hash);
    j["mime"] = ss(mime);
    write::opt(j, "size", size);
    write::opt(j, "duration", duration);
    write::opt(j, "width", width);
    write::opt(j, "height", height);
    write::opt(j, "cover", cover);
    write::opt(j, "blurhash", blurhash);
    j["qualities"] = write::records(qualities);
    return j;
}

} // namespace quorvane
