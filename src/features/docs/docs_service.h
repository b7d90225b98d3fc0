#pragma once

#include "doc_enums.h"
#include "docs_api.h"
#include "docs_clip.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

namespace quorvane {

class DocsCopy;
class StoreClient;

// A group's documents through the storage nodes: the one documents client of
// the process, the keeper of the working copies and the tree's clipboard.
// Lives as long as the process; nothing here is cleared at sign-out.
class DocsService final : public QObject {
    Q_OBJECT
public:
    explicit DocsService(StoreClient& storeClient, QObject* parent = nullptr);
    ~DocsService() override;

    StoreClient& storeClient() const { return m_storeClient; }
    DocsApi& api() { return m_api; }
    DocsCopy& copy() const { return *m_copy; }

    // The signed-in user's work: the copies are kept per user; at sign-out the
    // syncs still running write nothing more and the clipboard empties.
    void startUser(const QString& uid);
    void stopUser();

    const std::optional<DocsClip>& clip() const { return m_clip; }
    void setClip(std::optional<DocsClip> clip);

    // The format named by the file name's last extension; `other` when it
    // names none of the five.
    static DocFormat formatOf(const QString& name);
    // The non-empty paragraphs of a txt or docx document; empty for other
    // formats and whenever the document cannot be read.
    static QStringList paragraphs(DocFormat format, const QByteArray& bytes);
    // A new empty document: no bytes for txt, else the bundled template.
    // Throws DocsError for a format without one.
    static QCoro::Task<QByteArray> emptyDocument(DocFormat format);

signals:
    void changed();

private:
    StoreClient& m_storeClient;
    DocsApi m_api;
    std::unique_ptr<DocsCopy> m_copy;
    std::optional<DocsClip> m_clip;
};

} // namespace quorvane
