#pragma once

#include "features/docs/doc_enums.h"
#include "office_frame.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QStackedLayout;

namespace quorvane {

class DocsService;

// Where a viewer takes its document from. A loader or a live link comes with
// the document's name; a file id alone takes it from the file's record.
struct DocViewSource {
    using Loader = std::function<QCoro::Task<QByteArray>()>;

    static DocViewSource file(QString id);
    static DocViewSource loaded(QString id, QString name, Loader loader);
    static DocViewSource live(QString id, QString name, QString link);

    QString id;
    QString name;
    Loader loader;
    std::optional<QString> link;
};

// One document shown read-only in its office page, with zoom buttons over
// it. It draws no ground of its own: the owner puts it on a dark one. Loads
// once; another document needs another viewer.
class DocView final : public QWidget {
    Q_OBJECT
public:
    DocView(DocsService& docs, DocViewSource source, OfficeFrameMaker frames,
            QWidget* parent = nullptr);

    OfficeFrame* frame() const { return m_frame; }
    std::optional<QString> error() const { return m_error; }
    bool documentLoaded() const { return m_documentLoaded; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> load();
    void loadedDocument(QString name, QByteArray bytes);
    void fail(const QString& text);
    void giveToPage();
    void onPageMessage(const QString& text);
    void placeOverlays();

    DocsService& m_docs;
    DocViewSource m_source;
    OfficeFrameMaker m_frames;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_pageArea = nullptr;
    OfficeFrame* m_frame = nullptr;
    QWidget* m_pageLoading = nullptr;
    QWidget* m_zoom = nullptr;
    std::optional<QString> m_name;
    std::optional<QByteArray> m_bytes;
    std::optional<QString> m_error;
    bool m_pageReady = false;
    bool m_documentLoaded = false;
};

} // namespace quorvane
