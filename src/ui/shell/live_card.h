#pragma once

#include "core/live_records.h"
#include "ui/kit/info_card.h"
#include "ui/kit/keyed_rows.h"

namespace quorvane {

// The card of one live in a list: title, creator and audience, a "LIVE" pill
// and the category line; a tap opens the live. Key "live-card-" + its id.
InfoCard* makeLiveCard(const LiveInfo& live, int position, QWidget* parent = nullptr);
// The subtitle and bottom lines of that card.
QString liveCardSubtitle(const LiveInfo& live, int position);
QString liveCardBottom(const LiveInfo& live);
// The card as a keyed row of a list; it shows its place in the list, so it
// is kept while both the live and the place stay. `live` must outlive the
// part's use.
KeyedRows::Part liveCardPart(const LiveInfo& live, int position, QWidget* list);

} // namespace quorvane
