/*
 * Keeps a node's links in their places and finds them by link id. A link enters through adopt,
 * which picks the place from its kind and standby flag, and leaves through take, dropChild or
 * takeAll. Lookups are linear scans that return shared ownership, so a caller's pointer stays
 * valid after the link has left the set.
 */
#include "link_set.h"

namespace quorvane {

std::shared_ptr<RtcLink> LinkMap::find(const QString& linkId) const {
    for (const auto& l : m_links)
        if (l->linkId == linkId) return l;
    return nullptr;
}

void LinkMap::insert(std::shared_ptr<RtcLink> link) {
    // A link with an id already held replaces the old one in its position, so ids stay unique and
    // the order is kept.
    for (auto& l : m_links)
        if (l->linkId == link->linkId) {
            l = std::move(link);
            return;
        }
    m_links.push_back(std::move(link));
}

std::shared_ptr<RtcLink> LinkMap::take(const QString& linkId) {
    for (auto it = m_links.begin(); it != m_links.end(); ++it)
        if ((*it)->linkId == linkId) {
            auto link = *it;
            m_links.erase(it);
            return link;
        }
    return nullptr;
}

std::shared_ptr<RtcLink> LinkSet::find(const QString& linkId) const {
    for (const auto& l : {pending, upstream, standby})
        if (l && l->linkId == linkId) return l;
    for (const LinkMap* map : {&children, &standbyChildren, &stageUp, &stageDown})
        if (auto l = map->find(linkId)) return l;
    return nullptr;
}

void LinkSet::adopt(std::shared_ptr<RtcLink> link) {
    switch (link->kind) {
    case LinkKind::upstream:
        // A new parent link starts as pending; adopt does not fill upstream.
        if (link->isStandby)
            standby = std::move(link);
        else
            pending = std::move(link);
        break;
    case LinkKind::downstream:
        (link->isStandby ? standbyChildren : children).insert(std::move(link));
        break;
    case LinkKind::stageUp:
        stageUp.insert(std::move(link));
        break;
    case LinkKind::stageDown:
        stageDown.insert(std::move(link));
        break;
    }
}

std::vector<std::shared_ptr<RtcLink>> LinkSet::takeAll() {
    std::vector<std::shared_ptr<RtcLink>> links;
    for (const auto& l : {upstream, pending, standby})
        if (l) links.push_back(l);
    for (const LinkMap* map : {&stageUp, &children, &standbyChildren, &stageDown})
        for (const auto& l : map->all())
            links.push_back(l);
    upstream.reset();
    pending.reset();
    standby.reset();
    standbyName.reset();
    stageUp.clear();
    children.clear();
    standbyChildren.clear();
    stageDown.clear();
    return links;
}

void LinkSet::dropChild(const std::shared_ptr<RtcLink>& link) {
    // Compares the pointers, not just the ids: a newer link stored under the same id stays where
    // it is.
    if (children.find(link->linkId) == link) children.take(link->linkId);
    if (standbyChildren.find(link->linkId) == link) standbyChildren.take(link->linkId);
}

std::vector<std::shared_ptr<RtcLink>> LinkSet::routed() const {
    std::vector<std::shared_ptr<RtcLink>> links;
    // Pending and standby links, parent or child, are left out.
    if (upstream) links.push_back(upstream);
    for (const LinkMap* map : {&stageUp, &children, &stageDown})
        links.insert(links.end(), map->all().begin(), map->all().end());
    return links;
}

} // namespace quorvane
