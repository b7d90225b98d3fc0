/*
 * Ties the documents client to the per-user working copies and the clipboard, and adds stateless
 * helpers that tell a file's format, read its paragraphs and supply empty documents.
 */
#include "docs_service.h"

#include "doc_paragraphs.h"
#include "docs_copy.h"

#include <QFile>

// Stays outside the namespace because Q_INIT_RESOURCE declares a global function and does not work
// inside one.
static void initDocsResources() {
    Q_INIT_RESOURCE(docs);
}

namespace quorvane {

DocsService::DocsService(StoreClient& storeClient, QObject* parent)
    : QObject(parent), m_storeClient(storeClient), m_api(storeClient),
      m_copy(std::make_unique<DocsCopy>(m_api)) {}

// Defined here, where DocsCopy is a complete type, as unique_ptr needs to delete it.
DocsService::~DocsService() = default;

void DocsService::startUser(const QString& uid) {
    m_copy->setUser(uid);
}

void DocsService::stopUser() {
    m_copy->setUser(std::nullopt);
    setClip(std::nullopt);
}

void DocsService::setClip(std::optional<DocsClip> clip) {
    // Setting an equal clip emits nothing, so changed() always means a different one.
    if (clip == m_clip) return;
    m_clip = std::move(clip);
    emit changed();
}

DocFormat DocsService::formatOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf('.');
    // "a.b.DOCX" gives "docx"; a name without a dot gives "", which names none of the five.
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    for (DocFormat f :
         {DocFormat::docx, DocFormat::xlsx, DocFormat::pptx, DocFormat::txt, DocFormat::pdf})
        if (wireName(f) == ext) return f;
    return DocFormat::other;
}

QStringList DocsService::paragraphs(DocFormat format, const QByteArray& bytes) {
    try {
        return readParagraphs(format, bytes);
    } catch (const std::exception&) {
        return {};
    }
}

QCoro::Task<QByteArray> DocsService::emptyDocument(DocFormat format) {
    if (format == DocFormat::txt) co_return QByteArray();
    initDocsResources();
    QFile asset(":/assets/docs/gol." + wireName(format));
    if (!asset.open(QIODevice::ReadOnly))
        throw DocsError(
            QStringLiteral("Nu există un document gol de tipul %1.").arg(wireName(format)));
    co_return asset.readAll();
}

} // namespace quorvane
