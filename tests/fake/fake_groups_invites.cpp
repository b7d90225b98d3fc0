/*
 * Creates, lists, accepts, declines and cancels group invitations, kept as JSON objects in
 * m_invites. An invitation starts as pending, and the later handlers only change its status, so
 * the entry itself stays. invitesFor decides which invitations belong to a user, both for the list
 * and for the right to accept or decline. Accepting also adds the user to the group.
 */
#include "fake_groups.h"

#include "fake_groups_support.h"

namespace quorvane::fake {

using namespace groups;

void FakeGroups::installInvites() {
    userRoute("GET", "/api/invites", &FakeGroups::listInvites);
    memberRoute("POST", "/api/groups/:gid/invites", &FakeGroups::createInvite);
    inviteRoute("POST", "/api/invites/:iid/accept", &FakeGroups::acceptInvite);
    inviteRoute("POST", "/api/invites/:iid/decline", &FakeGroups::declineInvite);
    inviteRoute("DELETE", "/api/invites/:iid", &FakeGroups::cancelInvite);
}

Reply FakeGroups::listInvites(Request&, FakeUser& u) {
    Json list = Json::array();
    for (const auto& inv : invitesFor(u))
        list.push_back(inviteViewOf(inv));
    return Reply::json(list);
}

Reply FakeGroups::createInvite(Request& r, FakeUser& u, Group&, const Member&) {
    const Json body = r.json();
    const auto username = optText(body, "username");
    const auto email = optText(body, "email");
    // Exactly one recipient is allowed: the two sides are equal when both are given or both are
    // missing, and either case is refused.
    if (bool(username) == bool(email))
        return Reply::error(400, QStringLiteral("Scrie un nume de utilizator sau un e-mail."));
    const QString id = nextId("inv");
    Json inv = {{"id", s8(id)}, {"groupId", s8(r.param("gid"))}, {"by", userRef(u.uid)}};
    if (username) {
        FakeUser* to = nullptr;
        for (FakeUser* x : m_accounts.all())
            if (x->username == *username) to = x;
        // Returning here or at the e-mail check leaves m_invites untouched, since the invitation
        // is stored only once it is complete.
        if (!to)
            return Reply::error(404, QStringLiteral("Nu există utilizatorul %1.").arg(*username));
        inv["to"] = userRef(to->uid);
        inv["toUid"] = s8(to->uid);
    } else {
        if (!email->contains('@'))
            return Reply::error(400, QStringLiteral("Adresa de e-mail nu este validă."));
        inv["toEmail"] = s8(*email);
    }
    inv["status"] = "pending";
    inv["createdAt"] = s8(nowIso());
    if (email) {
        inv["link"] = "https://quorvane.test/app";
        inv["emailSent"] = true;
        // The counter is padded to six digits, so 42 gives QV000042; a longer number is not cut.
        inv["code"] = s8(QStringLiteral("QV%1").arg(m_seq, 6, 10, QChar('0')));
        // Seven days from the system time in UTC, not from clock(), so moving the fake's clock
        // does not shift it.
        inv["expiresAt"] = s8(QDateTime::currentDateTimeUtc().addDays(7).toString(Qt::ISODate));
    }
    m_invites.push_back(inv);
    return Reply::json(inviteViewOf(inv));
}

Reply FakeGroups::acceptInvite(Request&, FakeUser& u, Json& inv) {
    // The 403 applies only while the invitation is pending; a settled one gets the 409 below,
    // whoever asks.
    if (!invitesFor(u).contains(inv) && inv.value("status", std::string()) == "pending")
        return Reply::error(403, QStringLiteral("Invitația nu este pentru tine."));
    if (inv.value("status", std::string()) != "pending")
        return Reply::error(409, QStringLiteral("Invitația nu mai este valabilă."));
    const QString gid = qtext(inv, "groupId");
    Group* g = group(gid);
    // Checked before the status changes, so an invitation to a group that is gone stays pending.
    if (!g) return noGroup();
    inv["status"] = "accepted";
    // Someone who joined in the meantime is not added twice, and the invitation still counts as
    // accepted.
    if (!member(gid, u.uid)) addMember(gid, u.uid);
    changed(gid, "members");
    // The answer needs the user's own entry, which for a newcomer exists only after addMember.
    for (const auto& m : g->members)
        if (m.uid == u.uid) return Reply::json(viewOf(*g, m));
    return noGroup();
}

Reply FakeGroups::declineInvite(Request&, FakeUser& u, Json& inv) {
    if (!invitesFor(u).contains(inv))
        return Reply::error(403, QStringLiteral("Invitația nu este pentru tine."));
    inv["status"] = "declined";
    return ok();
}

Reply FakeGroups::cancelInvite(Request&, FakeUser& u, Json& inv) {
    const Member* m = member(qtext(inv, "groupId"), u.uid);
    // The inviter keeps this right even after leaving the group, when m is null; anyone else must
    // be its leader.
    const bool inviter = inv["by"].value("uid", std::string()) == s8(u.uid);
    if (!inviter && !(m && m->role == "leader"))
        return Reply::error(
            403, QStringLiteral("Doar cine a invitat sau liderul poate anula invitația."));
    inv["status"] = "cancelled";
    return ok();
}

} // namespace quorvane::fake
