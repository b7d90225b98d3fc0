#pragma once

#include <QString>

namespace quorvane {

class GroupsService;
class ParamsService;
class PostsService;

// The main topic's name (the absence of a topic id): the server parameter
// "groups.mainTopicName" when it is a non-empty text, else "Principal".
QString mainTopicName(const ParamsService* params);

// The name of the group's current posts topic: the id the posts service keeps
// for the group, looked up among the topics the groups service has loaded for
// it; the main topic's name when no id is kept or no loaded topic has it.
// A caller that shows it redraws when either service notifies.
QString currentTopicName(const PostsService* posts, const GroupsService& groups,
                         const ParamsService* params, const QString& groupId);

} // namespace quorvane
