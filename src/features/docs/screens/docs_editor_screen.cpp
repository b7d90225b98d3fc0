/*
 * Opens one document in an embedded office page, lets a permitted user edit it, and saves it to
 * the group or exports it. load() fetches the record and then the bytes; only then is the page
 * made, and it receives the document once it reports "ready". Saving is a round trip:
 * saveOrExport() asks the page for the content, onPageMessage() checks the answer, and
 * onExported() passes it to store() or to a file. m_busy covers that whole trip and endPending()
 * closes it. While m_unsaved is set, the back request and the window's close are both held and
 * lead to askLeave(). The screen may be destroyed during an await, so the coroutines check a
 * QPointer to it before touching members again.
 */
#include "docs_editor_screen.h"

#include "core/failure.h"
#include "docs_kit.h"
#include "features/docs/docs_service.h"
#include "features/docs/office_protocol.h"
#include "ui/app_context.h"
#include "ui/kit/ask_dialog.h"
#include "ui/kit/icon_button.h"
#include "ui/kit/icons.h"
#include "ui/kit/small_action.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/back_hook.h"
#include "ui/router/route_page.h"
#include "ui/router/router.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace quorvane {

namespace {

Q_LOGGING_CATEGORY(lcEditor, "quorvane.docs.editor")

const QString kStillLoading = QStringLiteral("Documentul încă se încarcă");

} // namespace

// The progress widget is the first entry in the body's stack and stays current until showBody()
// adds another. load() starts last because it ends in showBody() and refreshBar(), which need the
// bar, buttons and stack. Its task isn't kept; the coroutine runs on by itself.
DocsEditorScreen::DocsEditorScreen(DocsService& docs, Timers& timers, DocsEditorArgs args,
                                   OfficeFrameMaker frames, QWidget* parent)
    : QWidget(parent), m_docs(docs), m_timers(timers), m_args(std::move(args)),
      m_frames(std::move(frames)) {
    setObjectName(QStringLiteral("docs-editor-screen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_edit = new SmallAction({.label = QStringLiteral("Editează"),
                              .onTap = [this] { askEdit(); },
                              .color = Palette::indigo,
                              .key = QStringLiteral("editor-edit")});
    m_save = new SmallAction({.label = QStringLiteral("Salvează"),
                              .onTap = [this] { save(); },
                              .filled = true,
                              .color = Palette::green,
                              .key = QStringLiteral("editor-save")});
    m_find = new IconButton(QStringLiteral("editor-find"), QStringLiteral("Caută în fișier"),
                            Icons::search(Palette::of(Palette::text)));
    connect(m_find, &QAbstractButton::clicked, this, [this] {
        // The frame doesn't exist until showBody() has made it.
        if (m_frame) m_frame->send(office::findMessage());
    });
    m_export = new IconButton(QStringLiteral("editor-export"), QStringLiteral("Exportă fișier"),
                              Icons::openInto(Palette::of(Palette::text)));
    connect(m_export, &QAbstractButton::clicked, this, [this] { exportFile(); });
    for (QAbstractButton* b : {m_edit, m_save, m_find, m_export})
        row->addWidget(b);
    m_bar = new TopBar({.title = QStringLiteral("Document"), .trailing = actions});
    column->addWidget(m_bar);

    auto* body = new QWidget;
    m_body = new QStackedLayout(body);
    m_body->addWidget(officeProgress(QStringLiteral("editor-progress")));
    column->addWidget(body, 1);
    refreshBar();
    load();
}

// Takes back what showEvent() placed in objects that can outlive the screen: the back hook in the
// router and the event filter on the window.
DocsEditorScreen::~DocsEditorScreen() {
    if (Router* r = router()) r->backHook().clear(m_hookToken);
    if (m_window) m_window->removeEventFilter(this);
}

// Null when no router has been found yet or when it is already gone, so callers must check.
Router* DocsEditorScreen::router() const {
    return qobject_cast<Router*>(m_router.data());
}

// The router and window are looked up here because the parent chain may not be complete in the
// constructor. A widget can be shown many times; the two checks keep the hook and the filter from
// being installed again.
void DocsEditorScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_router) {
        if (Router* router = Router::of(this)) {
            m_router = router;
            QPointer<DocsEditorScreen> self(this);
            // Swallows the back request while changes are unsaved, and asks.
            m_hookToken = router->backHook().set([self] {
                // False lets the back request go on as usual, also when the screen no longer
                // exists.
                if (!self || !self->m_unsaved) return false;
                // A second back request while the question is open is swallowed as well, but opens
                // no second dialog.
                if (!self->m_leaving) self->askLeave();
                return true;
            });
        }
    }
    // A widget without a parent is its own window, and filtering itself would serve no purpose
    // here.
    if (!m_window && window() != this) {
        m_window = window();
        m_window->installEventFilter(this);
    }
}

// Ignoring the event tells Qt that the close is refused; returning true keeps the window's own
// handler from accepting it after all. A hidden editor doesn't hold the window back.
bool DocsEditorScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Close && m_unsaved && isVisible()) {
        event->ignore();
        // Set even when the leave question is already open after a back request, so that the
        // answer then closes the window and not just the page.
        m_closingWindow = true;
        if (!m_leaving) askLeave();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Runs in two steps, record first and bytes second, with a check of self after each await. The
// arguments are copied so that the coroutine doesn't depend on the member in between. A failure in
// either step ends in the same error notice.
QCoro::Task<> DocsEditorScreen::load() {
    QPointer<DocsEditorScreen> self(this);
    DocsApi& api = m_docs.api();
    const DocsEditorArgs args = m_args;
    try {
        DocFile file;
        if (args.domain) {
            file = co_await api.domainFile(args.id);
        } else {
            DocFileView view = co_await api.file(args.id);
            file = std::move(view.file);
        }
        if (!self) co_return;
        QByteArray bytes;
        if (args.domain) {
            bytes = co_await api.domainContent(args.id);
        } else {
            // The listed size holds for the current version only.
            std::optional<qint64> size;
            // A listed size of 0 isn't passed on as an expected size, and neither is the size of
            // the current version when, say, version 3 was asked for.
            if (!args.version && file.size > 0) size = file.size;
            bytes = co_await api.content(args.id, args.version, size);
        }
        if (!self) co_return;
        self->loaded(std::move(file), std::move(bytes));
    } catch (const std::exception& e) {
        if (!self) co_return;
        self->m_loadError = failureText(e);
        self->showBody();
        self->refreshBar();
    }
}

// The order matters: m_tooLarge and m_file decide what showBody() puts up, and showBody() makes
// the frame that giveToPage() sends to. Either the listed or the received size is enough to count
// as too large.
void DocsEditorScreen::loaded(DocFile file, QByteArray bytes) {
    m_tooLarge = file.size > office::kMaxPageBytes || bytes.size() > office::kMaxPageBytes;
    m_file = std::move(file);
    m_bytes = std::move(bytes);
    showBody();
    refreshBar();
    giveToPage();
}

namespace {

// The record's own format wins; the file name is consulted only when that format is unknown.
DocFormat formatOfFile(const DocFile& file) {
    return file.format != DocFormat::unknown ? file.format : DocsService::formatOf(file.name);
}

} // namespace

// Needs both the right on the file and a format that can be written back. Other formats that have
// a page are opened read-only.
bool DocsEditorScreen::mayEdit() const {
    if (!m_file || !m_file->canEdit) return false;
    const DocFormat f = formatOfFile(*m_file);
    return f == DocFormat::docx || f == DocFormat::txt || f == DocFormat::xlsx;
}

// Chooses one outcome in a fixed order: load error, no page for the format, too large, then the
// page itself. Notices are appended to the stack and selected by the last index. Once the page
// area exists it is kept, so a repeated call doesn't build a second page.
void DocsEditorScreen::showBody() {
    if (m_loadError) {
        m_body->addWidget(officeNotice(*m_loadError, QStringLiteral("editor-error"), Palette::red));
        m_body->setCurrentIndex(m_body->count() - 1);
        return;
    }
    if (!m_file || m_pageArea) return;
    const std::optional<QString> page = office::pageOf(formatOfFile(*m_file));
    if (!page) {
        m_body->addWidget(officeNotice(
            QStringLiteral("Acest fel de fișier nu se deschide în aplicație. Exportă-l din pagina "
                           "fișierului."),
            QStringLiteral("editor-unsupported"), Palette::muted));
        m_body->setCurrentIndex(m_body->count() - 1);
        return;
    }
    if (m_tooLarge) {
        m_body->addWidget(officeNotice(QStringLiteral("Documentul nu se poate deschide aici: ") +
                                           office::tooLargeText(),
                                       QStringLiteral("editor-too-large"), Palette::muted));
        m_body->setCurrentIndex(m_body->count() - 1);
        return;
    }
    m_pageArea = new QWidget;
    auto* stack = new QStackedLayout(m_pageArea);
    // Both layers are visible at once with the current one on top, so the page can load while the
    // loading layer covers it.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_loadingLayer = new QWidget;
    m_loadingLayer->setObjectName(QStringLiteral("editor-loading"));
    // The layer must be opaque, or the half-loaded page would show through.
    m_loadingLayer->setAutoFillBackground(true);
    QPalette palette = m_loadingLayer->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_loadingLayer->setPalette(palette);
    auto* layer = new QVBoxLayout(m_loadingLayer);
    layer->addStretch(1);
    layer->addWidget(officeProgress(QStringLiteral("editor-loading-progress")));
    layer->addWidget(officeNotice(QStringLiteral("Se încarcă documentul…"),
                                  QStringLiteral("editor-loading-text"), Palette::muted),
                     0, Qt::AlignCenter);
    layer->addStretch(1);
    m_frame = m_frames(*page);
    // Connected as soon as the frame is made, since the page's "ready" message is what starts the
    // handover of the document.
    connect(m_frame, &OfficeFrame::message, this, &DocsEditorScreen::onPageMessage);
    // Only the time is noted; the "clipboard-read" branch measures its answer window from it.
    connect(m_frame, &OfficeFrame::pasteShortcut, this, [this] { m_pasteAt = m_timers.nowMs(); });
    stack->addWidget(m_loadingLayer);
    stack->addWidget(m_frame);
    stack->setCurrentWidget(m_loadingLayer);
    m_body->addWidget(m_pageArea);
    m_body->setCurrentWidget(m_pageArea);
}

// Works out the whole bar from the members, so call it after changing the file, edit mode, busy or
// loaded state. Until the file is known every button is hidden. A file "a.docx" opened at version
// 3 is titled "a.docx · versiunea 3".
void DocsEditorScreen::refreshBar() {
    QString title = QStringLiteral("Document");
    if (m_file) {
        title = m_file->name;
        if (m_args.version)
            title += QStringLiteral(" · versiunea ") + QString::number(*m_args.version);
    }
    m_bar->setTitle(title);
    const bool withPage = m_file && office::pageOf(formatOfFile(*m_file)).has_value();
    const bool editable = withPage && !m_tooLarge && mayEdit();
    m_edit->setVisible(editable && !m_editMode);
    m_save->setVisible(editable && m_editMode);
    m_save->setEnabled(!m_busy);
    // Searching needs the document in the page. Export doesn't: an untouched file, even one too
    // large for the page, is exported from the fetched bytes.
    m_find->setVisible(withPage && m_documentLoaded);
    m_export->setVisible(withPage);
    m_export->setEnabled(!m_busy);
}

// Does nothing until frame, ready page, record and bytes are all there, so it can be called at any
// point. A page that reports "ready" again is given the document again.
void DocsEditorScreen::giveToPage() {
    if (!m_frame || !m_pageReady || !m_file || !m_bytes) return;
    m_frame->send(office::loadMessage(m_file->name, *m_bytes, !mayEdit()));
}

// The bar switches to saving at once, before the page agrees; a "mode" answer can switch it back.
// If the document is still loading, m_editWanted carries the request until "loaded". From here on
// m_everEdited stays set, so exports take their content from the page.
void DocsEditorScreen::askEdit() {
    m_editWanted = true;
    m_editMode = true;
    m_everEdited = true;
    refreshBar();
    if (m_documentLoaded) requestWriting();
}

// The timed check only informs the user and leaves the edit mode as it is. A page that answers
// with a refusal clears m_editWanted, so the toast then stays away.
void DocsEditorScreen::requestWriting() {
    m_editConfirmed = false;
    if (m_frame) m_frame->send(office::modeMessage());
    m_confirmCheck = m_timers.once(kConfirmMs, [this] {
        if (m_editWanted && !m_editConfirmed)
            showToast(this, QStringLiteral("Editorul nu a trecut în scris pe acest aparat (") +
                                m_engine + QLatin1Char(')'));
    });
}

// Closes a save or export however it ended. It also clears m_leaveAfterSave and m_replace, so a
// caller that still needs either must read it first, as store() does.
void DocsEditorScreen::endPending() {
    m_pending.reset();
    m_answerDeadline.reset();
    m_busy = false;
    m_leaveAfterSave = false;
    m_replace = false;
    refreshBar();
}

// Handles everything the page reports. Messages that can't be read or have an unknown type are
// dropped without effect.
void DocsEditorScreen::onPageMessage(const QString& text) {
    const std::optional<office::PageMessage> m = office::readPageMessage(text);
    if (!m) return;
    const QString& type = m->type;
    if (type == QLatin1String("ready")) {
        m_engine = m->text("engine");
        m_pageReady = true;
        giveToPage();
    } else if (type == QLatin1String("loaded")) {
        m_documentLoaded = true;
        if (m_loadingLayer) m_loadingLayer->hide();
        refreshBar();
        // Sends the edit request that askEdit() held back while the document was loading.
        if (m_editWanted) requestWriting();
    } else if (type == QLatin1String("mode")) {
        const std::optional<bool> edit = m->flag("edit");
        if (!edit) return;
        if (*edit) {
            m_editConfirmed = true;
        } else {
            // A page still opening answers for the document it had.
            if (m_editWanted && !m_documentLoaded) return;
            // The page is not in writing mode, so the request counts as answered and the bar
            // returns to the edit button below.
            m_editWanted = false;
        }
        if (*edit != m_editMode) {
            m_editMode = *edit;
            if (*edit) m_everEdited = true;
        }
        refreshBar();
    } else if (type == QLatin1String("page-error")) {
        // A faulty page may report many errors; only the first one is shown.
        if (m_pageFaultShown) return;
        m_pageFaultShown = true;
        showToast(this, QStringLiteral("Eroare în editor: ") + m->text("text"));
    } else if (type == QLatin1String("changed")) {
        m_unsaved = true;
    } else if (type == QLatin1String("exported")) {
        // Only the answer to the export under way counts: bytes nobody asked
        // for would otherwise become a version of the group's file.
        if (!m_pending) {
            qCInfo(lcEditor) << "an export answer nobody asked for was ignored";
            return;
        }
        // Drops a late answer: if export 1 timed out and export 2 is under way, an answer with id
        // 1 is not taken for it. An answer without an id counts as the current one.
        if (m->has("id") && m->number("id") != m_pending) return;
        // Without its text the answer holds no document, not an empty one.
        const auto b64 = m->body.find("b64");
        std::optional<QByteArray> bytes;
        if (b64 != m->body.end() && b64->is_string()) bytes = office::strictBase64(m->utf8("b64"));
        // The page has answered, so the deadline must not fire while the bytes are being stored.
        // m_busy stays set until endPending().
        m_pending.reset();
        m_answerDeadline.reset();
        if (!bytes || !m_file || !office::validPageBytes(formatOfFile(*m_file), *bytes)) {
            showToast(this,
                      QStringLiteral("Editorul a trimis un document nevalid; nu a fost salvat."));
            endPending();
            return;
        }
        onExported(*bytes);
    } else if (type == QLatin1String("not-loaded")) {
        // Without an export under way there is nothing to end and nothing to tell the user.
        if (!m_pending) return;
        endPending();
        showToast(this, kStillLoading);
    } else if (type == QLatin1String("error")) {
        // An error ends any export under way, so the buttons work again, and uncovers the page.
        endPending();
        m_pageFailed = true;
        if (m_loadingLayer) m_loadingLayer->hide();
        showToast(this, QStringLiteral("Eroare: ") + m->text("text"));
    } else if (type == QLatin1String("clipboard-write")) {
        const QString value = m->text("text");
        // An oversized text is dropped whole, not cut.
        if (value.size() > kMaxClipboardWrite) return;
        QGuiApplication::clipboard()->setText(value);
    } else if (type == QLatin1String("clipboard-read")) {
        // The clipboard may hold anything the user copied elsewhere: a page
        // gets it only right after the user pasted into it.
        const bool pasting = m_editMode && m_pasteAt && m_timers.nowMs() - *m_pasteAt <= kPasteMs;
        QString value;
        if (pasting)
            value = QGuiApplication::clipboard()->text();
        else
            qCInfo(lcEditor) << "the page asked for the clipboard without a paste; it got nothing";
        // The reply goes out even when the clipboard is withheld, with an empty text, so the page
        // isn't left waiting.
        if (m_frame) m_frame->send(office::clipboardTextMessage(value));
    }
}

// Handles saving and exporting, one at a time. An untouched file is exported straight from
// m_bytes; everything else asks the page and continues in onPageMessage() when the answer comes.
QCoro::Task<> DocsEditorScreen::saveOrExport(bool toFile) {
    if (m_busy) co_return;
    const bool direct = toFile && m_bytes && !m_everEdited;
    if (!direct && !m_documentLoaded) {
        // askLeave() may have set this before calling; left set, a later ordinary save would close
        // the editor.
        m_leaveAfterSave = false;
        showToast(this, kStillLoading);
        co_return;
    }
    // Set before the question opens, so a second tap can't start another save behind it.
    m_busy = true;
    refreshBar();
    if (!toFile) {
        QPointer<DocsEditorScreen> self(this);
        QString text;
        if (m_args.version)
            text = QStringLiteral("Ați deschis versiunea ") + QString::number(*m_args.version) +
                   QStringLiteral(". ");
        text += QStringLiteral("Versiunea curentă este ") +
                QString::number(m_file ? m_file->version : 0) +
                QStringLiteral(". Doriți să o înlocuiți sau să faceți o versiune nouă?");
        const QList<AskDialog::Choice> choices{
            {QStringLiteral("Versiune nouă"), QStringLiteral("save-new"), 0, true},
            {QStringLiteral("Versiunea curentă"), QStringLiteral("save-replace"), 1},
            {QStringLiteral("Renunță"), QStringLiteral("save-cancel"), 2},
        };
        const std::optional<int> answer = co_await askDialog(
            this, QStringLiteral("save"), QStringLiteral("Salvare"), text, choices);
        if (!self) co_return;
        // A dialog closed without a choice gives no value and counts as cancelling.
        if (!answer || *answer == 2) {
            m_busy = false;
            m_leaveAfterSave = false;
            refreshBar();
            co_return;
        }
        // Kept in a member because store() runs only after the page's answer, long after this
        // coroutine has ended.
        m_replace = *answer == 1;
    }
    m_toFile = toFile;
    if (direct) {
        onExported(*m_bytes);
        co_return;
    }
    const qint64 id = ++m_nextExport;
    m_pending = id;
    if (m_frame) m_frame->send(office::exportMessage(id));
    // The page owes an answer; one that never comes must not leave the
    // screen busy, nor the leave question waiting, for ever.
    m_answerDeadline = m_timers.once(kAnswerMs, [this, id] {
        // The deadline belongs to one export and leaves a newer one alone.
        if (m_pending != id) return;
        const bool toFile = m_toFile;
        endPending();
        showToast(this,
                  toFile ? QStringLiteral("Editorul nu a răspuns; documentul nu a fost exportat.")
                         : QStringLiteral("Editorul nu a răspuns; documentul nu a fost salvat."));
    });
}

// The meeting point of both sources, fetched bytes and the page's answer. A file export is
// finished here; a save stays busy until store() ends it.
void DocsEditorScreen::onExported(const QByteArray& bytes) {
    if (!m_file) {
        endPending();
        return;
    }
    if (m_toFile) {
        endPending();
        exportDoc(this, m_file->name, bytes);
        return;
    }
    store(bytes);
}

// Takes the bytes by value because the caller's buffer is gone by the time the upload resumes. The
// earlier record is copied as well, so the reply can be compared with it after m_file is replaced.
QCoro::Task<> DocsEditorScreen::store(QByteArray bytes) {
    QPointer<DocsEditorScreen> self(this);
    DocsApi& api = m_docs.api();
    const DocFile before = *m_file;
    const bool replace = m_replace;
    try {
        DocFile stored = co_await api.save(before.id, bytes, replace);
        if (!self) co_return;
        m_file = stored;
        m_bytes = bytes;
        m_unsaved = false;
        // An equal hash means the content is the same as before. Otherwise the version tells what
        // happened: from 4 to 4 it was replaced, from 4 to 5 a new one was made.
        if (stored.hash == before.hash)
            showToast(this, QStringLiteral("Nimic schimbat"));
        else
            showToast(this, QStringLiteral("Salvat în grup: versiunea %1, %2")
                                .arg(stored.version)
                                .arg(stored.version == before.version ? QStringLiteral("înlocuită")
                                                                      : QStringLiteral("nouă")));
        // Read before endPending() clears it.
        const bool leave = m_leaveAfterSave;
        endPending();
        if (leave) closeEditor();
        co_return;
    } catch (const std::exception& e) {
        if (!self) co_return;
        showToast(this, failureText(e));
    }
    // Reached only after a failure. The wish to leave is dropped and m_unsaved stays set, so the
    // user keeps the editor and the changes.
    endPending();
}

// m_leaving is set only while the dialog is open, and keeps the back hook and the window filter
// from opening a second one.
QCoro::Task<> DocsEditorScreen::askLeave() {
    QPointer<DocsEditorScreen> self(this);
    m_leaving = true;
    const QList<AskDialog::Choice> choices{
        {QStringLiteral("Rămân"), QStringLiteral("leave-stay"), 0},
        {QStringLiteral("Nu salva"), QStringLiteral("leave-discard"), 1},
        {QStringLiteral("Salvează"), QStringLiteral("leave-save"), 2, true},
    };
    const std::optional<int> answer = co_await askDialog(
        this, QStringLiteral("leave"), QStringLiteral("Modificări nesalvate"),
        QStringLiteral("Documentul are modificări nesalvate. „Salvează” le pune în grup."),
        choices);
    if (!self) co_return;
    m_leaving = false;
    if (answer == 1) {
        // Must come before closing, or the window filter would catch the editor's own close and
        // ask again.
        m_unsaved = false;
        closeEditor();
    } else if (answer == 2) {
        // The editor isn't closed here: store() does that once the save has succeeded.
        m_leaveAfterSave = true;
        co_await saveOrExport(false);
    } else {
        // The user stays, so a later leave by the back request must not close the window.
        m_closingWindow = false;
    }
}

// Finishes the leave the way it began: a refused window close is repeated, otherwise the page is
// popped. Call it only with m_unsaved cleared.
void DocsEditorScreen::closeEditor() {
    if (m_closingWindow && m_window) {
        m_closingWindow = false;
        QPointer<QWidget> window = m_window;
        window->close();
        return;
    }
    Router* r = router();
    // After an await another page may lie on top, and a plain pop would remove that one instead.
    if (r && r->inHistory(RoutePage::of(this)) && r->topPage() == RoutePage::of(this)) r->pop();
}

// The frame maker is copied into the route, but the timers are held by reference and must live as
// long as the router can build screens.
void registerDocsEditorRoute(Router& router, Timers& timers, OfficeFrameMaker frames) {
    router.addRoute(routeRow("/docs/files/:id/edit", "Document", Route::Key::Location),
                    [&timers, frames](const RouteMatch& m) -> QWidget* {
                        AppContext& c = m.context();
                        if (!c.docs) return nullptr;
                        DocsEditorArgs args;
                        args.id = m.param("id");
                        bool ok = false;
                        const qint64 v = m.queryOr("v", QString()).toLongLong(&ok);
                        // A query of v=3 opens version 3; a value that isn't a whole number leaves
                        // the version unset, which means the current one.
                        if (ok) args.version = v;
                        return new DocsEditorScreen(*c.docs, timers, std::move(args), frames);
                    });
}

} // namespace quorvane
