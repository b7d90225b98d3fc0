/*
 * Builds the paths, with their queries, by which the documents screens move to a topic, a file, a
 * vote or a new proposal. Each route function works on a RoutePath, lets it take in the ids and
 * values, and returns it as text. The three proposal routes share one helper that fixes the common
 * part, then append their own keys. Nothing is kept between calls.
 */
#include "doc_routes.h"

#include "core/route_path.h"

namespace quorvane {

namespace {

RoutePath proposal(const QString& groupId, const char* sub) {
    RoutePath path(QStringLiteral("/groups"));
    path.id(groupId)
        .add(QStringLiteral("votes/new"))
        .query(QStringLiteral("kind"), QStringLiteral("document"))
        .query(QStringLiteral("sub"), QString::fromLatin1(sub));
    // The calls above changed path in place, so their result may be dropped; callers add their
    // keys after kind and sub.
    return path;
}

} // namespace

bool opensInEditor(DocFormat format) {
    return format == DocFormat::docx || format == DocFormat::xlsx || format == DocFormat::txt ||
           format == DocFormat::pdf;
}

QString docsTopicRoute(const QString& topicId) {
    return RoutePath(QStringLiteral("/docs/topics")).id(topicId);
}

QString docsFileRoute(const QString& fileId) {
    return RoutePath(QStringLiteral("/docs/files")).id(fileId);
}

QString docsEditorRoute(const QString& fileId, std::optional<qint64> version) {
    RoutePath path(QStringLiteral("/docs/files"));
    path.id(fileId).add(QStringLiteral("edit"));
    // Presence decides, not the value: version 0 still gives v=0.
    if (version) path.query(QStringLiteral("v"), QString::number(*version));
    return path;
}

QString docsVoteRoute(const QString& fileId) {
    return RoutePath(QStringLiteral("/docs/files")).id(fileId).add(QStringLiteral("vote"));
}

QString finalVoteRoute(const QString& groupId, const QString& fileId) {
    return proposal(groupId, "validate").query(QStringLiteral("doc"), fileId);
}

QString topicProposalRoute(const QString& groupId, const QString& code,
                           const std::optional<QString>& projectId,
                           const std::optional<QString>& projectName) {
    RoutePath path = proposal(groupId, "topicNew");
    path.query(QStringLiteral("cod"), code);
    // The name goes along only with an id. An id without a name sends an empty proiectNume; a name
    // without an id is dropped.
    if (projectId)
        path.query(QStringLiteral("proiect"), *projectId)
            .query(QStringLiteral("proiectNume"), projectName.value_or(QString()));
    return path;
}

QString adoptProposalRoute(const QString& groupId, const QString& topicId,
                           const QString& topicName) {
    return proposal(groupId, "topicAdopt")
        .query(QStringLiteral("topic"), topicId)
        .query(QStringLiteral("topicNume"), topicName);
}

QString domainDocsRoute(const QString& code, const std::optional<QStringList>& groupIds,
                        const std::optional<QString>& title) {
    RoutePath path(QStringLiteral("/domenii/documente"));
    if (!code.isEmpty()) path.query(QStringLiteral("cod"), code);
    if (groupIds) path.query(QStringLiteral("grupuri"), groupIds->join(QLatin1Char(',')));
    if (title) path.query(QStringLiteral("titlu"), *title);
    return path;
}

} // namespace quorvane
