#pragma once

#include "post_blocks.h"

#include <QString>
#include <optional>

namespace quorvane {

// A link recognised as an outside video or a stream.
struct EmbedRef {
    EmbedProvider provider = EmbedProvider::unknown;
    QString id;
    QString url;
    bool operator==(const EmbedRef&) const = default;
};

// This build recognises direct HLS and DASH stream links only; the outside
// sites' recognisers come with the embed view.
std::optional<EmbedRef> parseEmbed(const QString& text);
// Like parseEmbed, but any other non-empty text is a page to search for a stream.
std::optional<EmbedRef> streamEmbed(const QString& text);
bool streamDirect(const QString& link);
std::optional<QString> embedThumb(EmbedProvider provider, const QString& id);

} // namespace quorvane
