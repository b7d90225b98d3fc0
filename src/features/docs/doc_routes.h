#pragma once

#include "doc_enums.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace quorvane {

// The routes the documents screens open, each built through RoutePath so ids,
// names and codes from the node stay one segment or one query value.

// Formats with an office page: docx, xlsx, txt and pdf.
bool opensInEditor(DocFormat format);

// "/docs/topics/<id>".
QString docsTopicRoute(const QString& topicId);
// "/docs/files/<id>".
QString docsFileRoute(const QString& fileId);
// "/docs/files/<id>/edit", with "?v=<n>" when a version is given.
QString docsEditorRoute(const QString& fileId, std::optional<qint64> version = std::nullopt);
// "/docs/files/<id>/vote".
QString docsVoteRoute(const QString& fileId);

// The new-proposal screen of a group, as the documents screens hand it a
// decision: the final vote on a file, a new group topic on a code (in a
// project when one is given), a private topic adopted by the group.
QString finalVoteRoute(const QString& groupId, const QString& fileId);
QString topicProposalRoute(const QString& groupId, const QString& code,
                           const std::optional<QString>& projectId = std::nullopt,
                           const std::optional<QString>& projectName = std::nullopt);
QString adoptProposalRoute(const QString& groupId, const QString& topicId,
                           const QString& topicName);

// "/domenii/documente": the final documents at a code ("cod", none for the
// root), of some groups only ("grupuri", the ids joined by ","; an empty
// list is still sent) and under a title ("titlu").
QString domainDocsRoute(const QString& code = {},
                        const std::optional<QStringList>& groupIds = std::nullopt,
                        const std::optional<QString>& title = std::nullopt);

} // namespace quorvane
