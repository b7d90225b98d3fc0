#pragma once

#include "core/live_records.h"
#include "ui/kit/info_card.h"

namespace quorvane {

// The card of one live in a list: title, creator and audience, a "LIVE" pill
// and the category line; a tap opens the live. Key "live-card-" + its id.
InfoCard* makeLiveCard(const LiveInfo& live, int position, QWidget* parent = nullptr);
// The subtitle and bottom lines of that card.
QString liveCardSubtitle(const LiveInfo& live, int position);
QString liveCardBottom(const LiveInfo& live);

} // namespace quorvane
