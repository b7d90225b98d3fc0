/*
 * Loads what a final vote needs and turns it into the proposal's JSON and a note for the user.
 * loadFinalDoc() fills a FinalDoc from up to three requests in sequence; details() and note() then
 * read it without further calls.
 */
#include "final_doc.h"

#include "features/docs/docs_api.h"
#include "features/docs/docs_service.h"

namespace quorvane {

Json FinalDoc::details() const {
    Json d = Json::object();
    d["document"] = {{"id", ss(id)},           {"name", ss(name)},   {"path", ss(path)},
                     {"topicId", ss(topicId)}, {"version", version}, {"groupId", ss(groupId)}};
    if (byParagraphs && !paragrafeText.isEmpty()) {
        Json list = Json::array();
        for (const auto& p : paragrafeText)
            list.push_back(ss(p));
        d["paragrafeText"] = std::move(list);
    }
    return d;
}

QString FinalDoc::note() const {
    // The same condition as in details(), so the note mentions a paragraph round exactly when the
    // paragraph texts are sent.
    if (byParagraphs && !paragrafeText.isEmpty())
        return QStringLiteral("Votul final: întâi pe paragrafe (%1), apoi pe tot documentul")
            .arg(paragrafeText.size());
    return QStringLiteral("Votul final: pe tot documentul");
}

QCoro::Task<FinalDoc> loadFinalDoc(DocsApi& api, QString fileId) {
    const DocFileView view = co_await api.file(fileId);
    // The topic id comes from the file's reply, so the two requests cannot run together.
    const DocTopicView topic = co_await api.topic(view.file.topicId);
    FinalDoc doc;
    doc.id = view.file.id;
    doc.groupId = view.file.groupId;
    doc.name = view.file.name;
    doc.topicId = view.file.topicId;
    doc.version = view.file.version;
    doc.path = view.diskPath;
    doc.byParagraphs = topic.topic.paragrafe.value_or(false);
    if (doc.byParagraphs) {
        // Asks for the version just read, so the paragraphs belong to the version details() names.
        const QByteArray bytes = co_await api.content(doc.id, doc.version);
        doc.paragrafeText = DocsService::paragraphs(view.file.format, bytes);
    }
    co_return doc;
}

} // namespace quorvane
