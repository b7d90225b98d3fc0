/*
 * Settles which topic name to show for a group, falling back to the main topic's name whenever a
 * more specific one cannot be found.
 */
#include "topic_name.h"

#include "features/groups/groups_service.h"
#include "features/params/params_service.h"
#include "posts_service.h"

namespace quorvane {

QString mainTopicName(const ParamsService* params) {
    if (params)
        if (auto name = params->stringOf(QStringLiteral("groups.mainTopicName"))) return *name;
    return QStringLiteral("Principal");
}

QString currentTopicName(const PostsService* posts, const GroupsService& groups,
                         const ParamsService* params, const QString& groupId) {
    // A null posts service counts as no kept id, so the lookup below is skipped.
    const std::optional<QString> id = posts ? posts->topicFor(groupId) : std::nullopt;
    if (id)
        for (const Topic& t : groups.topics().value(groupId))
            if (t.id == *id) return t.name;
    return mainTopicName(params);
}

} // namespace quorvane
