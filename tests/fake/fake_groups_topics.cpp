/*
 * Lists a group's topics and adds new ones, announcing each addition through changed().
 */
#include "fake_groups.h"

#include "fake_groups_support.h"

namespace quorvane::fake {

using namespace groups;

void FakeGroups::installTopics() {
    memberRoute("GET", "/api/groups/:gid/topics", &FakeGroups::listTopics);
    memberRoute("POST", "/api/groups/:gid/topics", &FakeGroups::createTopic);
}

Reply FakeGroups::listTopics(Request&, FakeUser&, Group& g, const Member&) {
    return Reply::json(g.topics);
}

Reply FakeGroups::createTopic(Request& r, FakeUser&, Group&, const Member&) {
    // Trimming comes first, so a name of spaces is refused with 400 like a missing one, before an
    // id is taken or anything is stored.
    const QString name = textOf(r.json(), "name").trimmed();
    if (name.isEmpty()) return Reply::error(400, QStringLiteral("Scrie numele topicului."));
    Json topic = addTopic(r.param("gid"), nextId("top"), name);
    changed(r.param("gid"), "topics");
    return Reply::json(topic);
}

} // namespace quorvane::fake
