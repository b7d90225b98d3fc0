/*
 * Fetches a document and shows it read-only in an office page, with zoom buttons over it. The
 * constructor shows a progress view and starts load(), which ends in loadedDocument() or fail();
 * each adds a widget to the stack and brings it to the front. The page and the document become
 * ready separately, so giveToPage() sends only once both are there. From then on the page's own
 * messages drive the view: "loaded" uncovers it and "error" replaces it with a notice.
 */
#include "doc_view.h"

#include "core/failure.h"
#include "features/docs/docs_service.h"
#include "features/docs/office_protocol.h"
#include "ui/kit/icons.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

// With neither loader nor link set, load() asks the record for the name and size.
DocViewSource DocViewSource::file(QString id) {
    DocViewSource s;
    s.id = std::move(id);
    return s;
}

DocViewSource DocViewSource::loaded(QString id, QString name, Loader loader) {
    DocViewSource s;
    s.id = std::move(id);
    s.name = std::move(name);
    s.loader = std::move(loader);
    return s;
}

DocViewSource DocViewSource::live(QString id, QString name, QString link) {
    DocViewSource s;
    s.id = std::move(id);
    s.name = std::move(name);
    s.link = std::move(link);
    return s;
}

namespace {

// Made without a parent: the layout it is added to gives it one, which then owns it. The radius of
// 20 is half the fixed size of 40, so the button is round.
QToolButton* zoomButton(const QString& key, const QString& tip, const QIcon& icon) {
    auto* b = new QToolButton;
    b->setObjectName(key);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setIcon(icon);
    b->setIconSize(QSize(20, 20));
    b->setFixedSize(40, 40);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral(
        "QToolButton { background: rgba(20, 24, 30, 220); border: none; border-radius: 20px; }"
        "QToolButton:hover { background: rgba(40, 46, 56, 235); }"));
    return b;
}

} // namespace

DocView::DocView(DocsService& docs, DocViewSource source, OfficeFrameMaker frames, QWidget* parent)
    : QWidget(parent), m_docs(docs), m_source(std::move(source)), m_frames(std::move(frames)) {
    setObjectName(QStringLiteral("doc-view"));
    m_stack = new QStackedLayout(this);
    m_stack->addWidget(officeProgress(QStringLiteral("doc-view-loading")));
    // Comes last because load() runs at once up to its first wait and needs the stack if it fails
    // before that.
    load();
}

QCoro::Task<> DocView::load() {
    // The widget may be deleted during any wait, so self is tested after each one before a member
    // is touched. The source is copied for the same reason: the loader must outlast the view while
    // it runs.
    QPointer<DocView> self(this);
    DocsApi& api = m_docs.api();
    const DocViewSource source = m_source;
    try {
        QString name = source.name;
        QByteArray bytes;
        if (source.loader) {
            bytes = co_await source.loader();
        } else if (source.link) {
            bytes = co_await api.liveContent(source.id, *source.link);
        } else {
            // The record first: its size keeps a file too large for a page
            // from being downloaded at all.
            const DocFileView view = co_await api.file(source.id);
            if (!self) co_return;
            name = view.file.name;
            if (view.file.size > office::kMaxPageBytes) {
                self->fail(office::tooLargeText());
                co_return;
            }
            std::optional<qint64> size;
            // A recorded size of 0 is passed on as none.
            if (view.file.size > 0) size = view.file.size;
            bytes = co_await api.content(source.id, std::nullopt, size);
        }
        if (!self) co_return;
        // The other two sources have no record to check beforehand, and a download may differ from
        // its record. Exactly 52428800 bytes still pass.
        if (bytes.size() > office::kMaxPageBytes) {
            self->fail(office::tooLargeText());
            co_return;
        }
        self->loadedDocument(std::move(name), std::move(bytes));
    } catch (const std::exception& e) {
        if (self) self->fail(failureText(e));
    }
}

void DocView::loadedDocument(QString name, QByteArray bytes) {
    m_name = name;
    m_bytes = std::move(bytes);
    const DocFormat format = DocsService::formatOf(name);
    const std::optional<QString> page = office::pageOf(format);
    if (!page) {
        m_stack->addWidget(officeNotice(
            name + QStringLiteral(": felul acesta de fișier nu se deschide în aplicație"),
            QStringLiteral("doc-view-unsupported")));
        // The widget just added is the last one, so this brings it to the front; the progress view
        // stays behind it.
        m_stack->setCurrentIndex(m_stack->count() - 1);
        return;
    }
    m_pageArea = new QWidget;
    m_pageArea->setObjectName(QStringLiteral("doc-view-page"));
    // Without this the white set below would not be painted, as a child widget leaves its
    // background to its parent.
    m_pageArea->setAutoFillBackground(true);
    QPalette palette = m_pageArea->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_pageArea->setPalette(palette);
    // The progress view and the zoom column are in no layout of the area, so its resize events are
    // watched to place them again.
    m_pageArea->installEventFilter(this);
    auto* fill = new QVBoxLayout(m_pageArea);
    fill->setContentsMargins(0, 0, 0, 0);
    m_frame = m_frames(*page);
    fill->addWidget(m_frame);
    connect(m_frame, &OfficeFrame::message, this, &DocView::onPageMessage);

    m_pageLoading = officeProgress(QStringLiteral("doc-view-page-loading"));
    // Both overlays become children before the area is shown and so appear with it; a child added
    // to a visible widget stays hidden until shown.
    m_pageLoading->setParent(m_pageArea);
    m_zoom = new QWidget(m_pageArea);
    auto* column = new QVBoxLayout(m_zoom);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const struct {
        const char* key;
        const char* tip;
        QIcon icon;
        int dir;
    } zooms[] = {
        {"doc-zoom-in", "Mărește", Icons::plus(Qt::white), 1},
        {"doc-zoom-out", "Micșorează", Icons::minus(Qt::white), -1},
        {"doc-zoom-reset", "Mărimea de început", Icons::fit(Qt::white), 0},
    };
    for (const auto& z : zooms) {
        QToolButton* b = zoomButton(QString::fromUtf8(z.key), QString::fromUtf8(z.tip), z.icon);
        // Copied for the handler, which outlives the local table that z refers to.
        const int dir = z.dir;
        connect(b, &QToolButton::clicked, this, [this, dir] {
            if (m_frame) m_frame->send(office::zoomMessage(dir));
        });
        column->addWidget(b);
    }
    m_stack->addWidget(m_pageArea);
    m_stack->setCurrentWidget(m_pageArea);
    placeOverlays();
    // Does nothing until the page has said "ready"; that message then calls giveToPage() itself.
    giveToPage();
}

void DocView::fail(const QString& text) {
    m_error = text;
    m_stack->addWidget(officeNotice(QStringLiteral("Documentul nu se poate deschide aici: ") + text,
                                    QStringLiteral("doc-view-error")));
    m_stack->setCurrentIndex(m_stack->count() - 1);
}

void DocView::giveToPage() {
    // The name and bytes are kept after sending, so a page that says "ready" again gets the
    // document again.
    if (!m_frame || !m_pageReady || !m_name || !m_bytes) return;
    m_frame->send(office::loadMessage(*m_name, *m_bytes, true));
}

void DocView::onPageMessage(const QString& text) {
    const std::optional<office::PageMessage> m = office::readPageMessage(text);
    if (!m) return;
    if (m->type == QLatin1String("ready")) {
        m_pageReady = true;
        giveToPage();
    } else if (m->type == QLatin1String("loaded")) {
        m_documentLoaded = true;
        if (m_pageLoading) m_pageLoading->hide();
    } else if (m->type == QLatin1String("error")) {
        const QString reason = m->text("text");
        // Only the first failure is shown: m_error, once set, silences later errors of the page.
        if (!m_error) fail(reason.isEmpty() ? QStringLiteral("documentul nu se deschide") : reason);
    }
}

bool DocView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pageArea && event->type() == QEvent::Resize) placeOverlays();
    // The event is only observed, and goes on to the area as usual.
    return QWidget::eventFilter(watched, event);
}

void DocView::placeOverlays() {
    if (!m_pageArea) return;
    const QRect area = m_pageArea->rect();
    if (m_pageLoading && m_pageLoading->isVisible()) m_pageLoading->setGeometry(area);
    if (m_zoom) {
        const QSize size = m_zoom->sizeHint();
        // The column sits 16 pixels from the bottom right corner. Three buttons of 40 with gaps of
        // 8 make it 40 by 136; in an area of 800 by 600, where right() is 799 and bottom() 599, it
        // lands at 743, 447.
        m_zoom->setGeometry(area.right() - 16 - size.width(), area.bottom() - 16 - size.height(),
                            size.width(), size.height());
        m_zoom->raise();
    }
    // Raised after the zoom column, so the progress view covers the buttons until the document is
    // loaded.
    if (m_pageLoading) m_pageLoading->raise();
}

} // namespace quorvane
