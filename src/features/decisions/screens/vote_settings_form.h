#pragma once

#include "features/decisions/vote_settings.h"

#include <QWidget>
#include <functional>

namespace quorvane {

class ParamsService;

// The last section of a proposal: support, presentation and vote days, the
// type of vote and, at supergroup level, how votes are counted. It writes into
// the composer's settings and keeps nothing of its own.
class VoteSettingsForm final : public QWidget {
    Q_OBJECT
public:
    VoteSettingsForm(VoteSettings& settings, const ParamsService& params, bool persons,
                     bool countModeOffered, std::function<void()> onChanged,
                     QWidget* parent = nullptr);

    // The type shown when none is picked.
    static VoteType shownType(const VoteSettings& settings, bool persons);
};

} // namespace quorvane
