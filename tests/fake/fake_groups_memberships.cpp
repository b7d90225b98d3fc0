/*
 * Lets users list, create, view and leave groups and change notification settings at two levels.
 * updateMe writes to the user's own Member entry, while setNotify writes to the group's JSON and
 * is reserved for the leader. Answers that show a group pair it with one membership, so the same
 * group can look different to each member.
 */
#include "fake_groups.h"

#include "fake_groups_support.h"

namespace quorvane::fake {

using namespace groups;

namespace {
// The accepted tiers; createGroup compares exactly, so "Admin" or a value with spaces around it is
// refused.
const QStringList kTiers = {"personal",  "private",  "startup",    "primary",
                            "secondary", "tertiary", "quaternary", "admin"};
} // namespace

void FakeGroups::installMemberships() {
    userRoute("GET", "/api/groups", &FakeGroups::listGroups);
    userRoute("POST", "/api/groups", &FakeGroups::createGroup);
    memberRoute("GET", "/api/groups/:gid", &FakeGroups::groupDetail);
    groupRoute("PUT", "/api/groups/:gid/me", &FakeGroups::updateMe);
    groupRoute("POST", "/api/groups/:gid/leave", &FakeGroups::leaveGroup);
    memberRoute("PUT", "/api/groups/:gid/notify", &FakeGroups::setNotify);
}

Reply FakeGroups::listGroups(Request&, FakeUser& u) {
    Json list = Json::array();
    for (const auto& g : m_groups)
        for (const auto& m : g.members)
            if (m.uid == u.uid) list.push_back(viewOf(g, m));
    return Reply::json(list);
}

Reply FakeGroups::createGroup(Request& r, FakeUser& u) {
    const Json body = r.json();
    const QString id = textOf(body, "id");
    const QString name = textOf(body, "name").trimmed();
    const QString tier = textOf(body, "tier");
    if (id.isEmpty())
        return Reply::error(400, QStringLiteral("Lipsește identificatorul grupului."));
    // The client picks the id, so a clash is possible and is answered with 409. All checks come
    // before addGroup, and a refused request leaves no half-made group behind.
    if (group(id))
        return Reply::error(409, QStringLiteral("Există deja un grup cu acest identificator."));
    if (name.isEmpty()) return Reply::error(400, QStringLiteral("Scrie numele grupului."));
    if (!kTiers.contains(tier))
        return Reply::error(400, QStringLiteral("Nivelul grupului nu este valid."));
    Group& g = addGroup(id, name, u.uid, tier);
    g.group["kind"] = s8(textOf(body, "kind"));
    if (auto d = optText(body, "description")) g.group["description"] = s8(*d);
    if (auto a = optText(body, "admission")) g.group["admission"] = s8(*a);
    // Relies on addGroup having entered the creator as the first member.
    return Reply::json(viewOf(g, g.members.first()));
}

Reply FakeGroups::groupDetail(Request&, FakeUser&, Group& g, const Member& m) {
    return Reply::json(detailOf(g, m));
}

Reply FakeGroups::updateMe(Request& r, FakeUser& u, Group& g) {
    // The route passes no Member, so the entry is looked up here and a stranger gets notMember.
    // Flags missing from the body keep their value: sending only notifyChat leaves acceptsCalls
    // and notifyPosts alone.
    for (auto& m : g.members) {
        if (m.uid != u.uid) continue;
        const Json body = r.json();
        if (auto v = optBool(body, "acceptsCalls")) m.acceptsCalls = *v;
        if (auto v = optBool(body, "notifyPosts")) m.notifyPosts = *v;
        if (auto v = optBool(body, "notifyChat")) m.notifyChat = *v;
        return Reply::json(viewOf(g, m));
    }
    return notMember();
}

Reply FakeGroups::leaveGroup(Request& r, FakeUser& u, Group& g) {
    if (textOf(r.json(), "motiv").trimmed().isEmpty())
        return Reply::error(400, QStringLiteral("Scrie motivul plecării"));
    for (int i = 0; i < g.members.size(); ++i) {
        if (g.members[i].uid != u.uid) continue;
        // The role must be read before the entry is removed. A departing leader leaves the group
        // without a leader key and marked leaderless, and no successor is chosen here.
        if (g.members[i].role == "leader") {
            g.group.erase("leader");
            g.group["status"] = "leaderless";
        }
        // Removal shifts the later indexes, which does no harm because the loop ends right after
        // it.
        g.members.removeAt(i);
        changed(r.param("gid"), "members");
        return ok();
    }
    return notMember();
}

Reply FakeGroups::setNotify(Request& r, FakeUser&, Group& g, const Member& m) {
    if (m.role != "leader") return leaderOnly();
    const Json body = r.json();
    const auto posts = optBool(body, "notifyPosts");
    const auto chat = optBool(body, "notifyChat");
    // Both flags are required, unlike in updateMe, so a leader always sends the full pair.
    if (!posts || !chat)
        return Reply::error(400, QStringLiteral("Lipsesc setările notificărilor."));
    g.group["notifyPosts"] = *posts;
    g.group["notifyChat"] = *chat;
    if (auto a = optText(body, "admission")) {
        // Once admissionLocked is set, the leader can no longer change the admission through this
        // route.
        if (g.group.value("admissionLocked", false))
            return Reply::error(409,
                                QStringLiteral("Admiterea a fost hotărâtă prin votul grupului."));
        g.group["admission"] = s8(*a);
    }
    // A value that is not a number is ignored rather than refused, and a fraction is cut to whole
    // hours, so 12.5 becomes 12.
    if (body.is_object() && body.contains("noticeKeepHours") && body["noticeKeepHours"].is_number())
        g.group["noticeKeepHours"] = body["noticeKeepHours"].get<int>();
    changed(r.param("gid"), "settings");
    return Reply::json(viewOf(g, m));
}

} // namespace quorvane::fake
