#pragma once

#include "rtc_link.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace quorvane {

// Links by the server's link id, in insertion order.
class LinkMap final {
public:
    std::shared_ptr<RtcLink> find(const QString& linkId) const;
    void insert(std::shared_ptr<RtcLink> link);
    std::shared_ptr<RtcLink> take(const QString& linkId);
    void clear() { m_links.clear(); }
    int size() const { return int(m_links.size()); }
    bool empty() const { return m_links.empty(); }
    const std::vector<std::shared_ptr<RtcLink>>& all() const { return m_links; }

private:
    std::vector<std::shared_ptr<RtcLink>> m_links;
};

// Every link of one node, each held in exactly one place.
struct LinkSet {
    std::shared_ptr<RtcLink> pending;  // the parent link being negotiated
    std::shared_ptr<RtcLink> upstream; // the connected parent link
    std::shared_ptr<RtcLink> standby;  // the standby parent link
    std::optional<QString> standbyName;
    LinkMap children;
    LinkMap standbyChildren;
    LinkMap stageUp;
    LinkMap stageDown;

    // The link a message names: pending, upstream, standby, children,
    // standby children, stage-up, stage-down; none when unknown.
    std::shared_ptr<RtcLink> find(const QString& linkId) const;
    // Places a link by its kind and standby flag.
    void adopt(std::shared_ptr<RtcLink> link);
    // Empties every place and hands over what was held: the parent links
    // first, then stage-up, children, standby children and stage-down.
    std::vector<std::shared_ptr<RtcLink>> takeAll();
    // A child link, live or standby, leaves its place when it is still there.
    void dropChild(const std::shared_ptr<RtcLink>& link);
    // The upstream first, then the stage-up, child and stage-down links.
    std::vector<std::shared_ptr<RtcLink>> routed() const;
};

} // namespace quorvane
