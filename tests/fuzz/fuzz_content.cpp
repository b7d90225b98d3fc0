// The records of documents (trees, listings, votes, sync), posts and their
// blocks, media, places, help, updates and calls. The first byte picks the
// reader (mod their count), the rest is the reply or the stored document.

#include "fuzz_support.h"

#include "features/calls/calls_service.h"
#include "features/docs/doc_tree.h"
#include "features/docs/doc_votes_sync.h"
#include "features/exmedia/exm_list.h"
#include "features/exmedia/media.h"
#include "features/geo/geo_place.h"
#include "features/geo/geo_records.h"
#include "features/help/help_doc.h"
#include "features/posts/post.h"
#include "features/posts/post_blocks.h"
#include "features/posts/posts_api.h"
#include "features/posts/posts_service.h"
#include "features/update/update_service.h"

#include <array>

namespace quorvane::fuzz {
namespace {

// A post's body: its blocks read and written back, as the post screens do.
void blocks(const Json& value) {
    const Blocks list = value.is_array() ? Block::decodeList(value) : Blocks{Block::decode(value)};
    (void)dumpJson(Block::encodeList(list));
}

// A stored post as the posts service looks into it for media.
void postMedia(const Json& value) {
    (void)PostsService::mediaHashes(value);
    (void)PostsService::mediaMimes(value);
    readRecord<Post>(value);
}

constexpr auto kReaders = std::to_array<Reader>({
    blocks,
    postMedia,
    readRecord<PostSection>,
    readRecord<PostVisibility>,
    readRecord<Place>,
    readRecord<AutoScroll>,
    readRecord<Post>,
    readRecord<PostsPage>,
    readRecord<MediaOverlay>,
    readRecord<Subtitle>,
    readRecord<StoredFile>,
    readRecord<EmbedCopy>,
    readRecord<LinkPreview>,
    readRecord<DocMember>,
    readRecord<DocGroup>,
    readRecord<DocProject>,
    readRecord<DocTopic>,
    readRecord<DocLevel>,
    readRecord<DocProjectView>,
    readRecord<DocTopics>,
    readRecord<DocValidation>,
    readRecord<DocFile>,
    readRecord<DocFolderView>,
    readRecord<DocTopicView>,
    readRecord<DocVersion>,
    readRecord<DocFileView>,
    readRecord<DocPartVote>,
    readRecord<DocVote>,
    readRecord<CaenNode>,
    readRecord<DocSyncFile>,
    readRecord<DocSync>,
    readRecord<DocProposalFile>,
    readRecord<DocGroupCounts>,
    readRecord<DocDomainDoc>,
    readRecord<DocDomainLevel>,
    readRecord<ExmList>,
    readRecord<MediaQuality>,
    readRecord<Media>,
    readRecord<GeoPlace>,
    readRecord<GeoMine>,
    readRecord<GeoLocFound>,
    readRecord<GeoLocMine>,
    readRecord<GeoLocCauta>,
    readRecord<GeoJudet>,
    readRecord<GeoJudete>,
    readRecord<GeoUat>,
    readRecord<GeoSectie>,
    readRecord<GeoSegment>,
    readRecord<GeoSectieDetail>,
    readRecord<GeoHartaJudet>,
    readRecord<GeoHarta>,
    readRecord<GeoZona>,
    readRecord<GeoSubzona>,
    readRecord<HelpSection>,
    readRecord<HelpTab>,
    readRecord<HelpDoc>,
    readRecord<AppRelease>,
    readRecord<CallStarted>,
});

} // namespace
} // namespace quorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quorvane::fuzz::dispatch(quorvane::fuzz::kReaders, data, size);
    return 0;
}
