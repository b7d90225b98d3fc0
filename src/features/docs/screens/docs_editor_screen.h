#pragma once

#include "core/timers.h"
#include "features/docs/doc_tree.h"
#include "office_frame.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QAbstractButton;
class QStackedLayout;

namespace quorvane {

class DocsService;
class Router;
class TopBar;

struct DocsEditorArgs {
    QString id;
    std::optional<qint64> version; // the current one when none
    bool domain = false;           // read through the domains' endpoints
};

// One file of a group, or a final document of the activity domains, in its
// office page: read, switched to writing when the user may edit, searched,
// saved into the group as a new version or over the current one, exported.
// Leaving with unsaved changes asks first, from the back button and from
// the window's close alike.
class DocsEditorScreen final : public QWidget {
    Q_OBJECT
public:
    DocsEditorScreen(DocsService& docs, Timers& timers, DocsEditorArgs args,
                     OfficeFrameMaker frames, QWidget* parent = nullptr);
    ~DocsEditorScreen() override;

    static constexpr int kConfirmMs = 5000;
    // How long a save or an export waits for the page's bytes.
    static constexpr int kAnswerMs = 60000;
    // A page reads the clipboard only this soon after a paste from the keyboard.
    static constexpr int kPasteMs = 2000;
    static constexpr qint64 kMaxClipboardWrite = 1024 * 1024;

    OfficeFrame* frame() const { return m_frame; }
    bool unsaved() const { return m_unsaved; }
    bool busy() const { return m_busy; }
    bool editMode() const { return m_editMode; }
    std::optional<QString> loadError() const { return m_loadError; }
    const std::optional<DocFile>& file() const { return m_file; }

    // The bar's actions, as the user presses them.
    void askEdit();
    void save() { saveOrExport(false); }
    void exportFile() { saveOrExport(true); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<> load();
    void loaded(DocFile file, QByteArray bytes);
    bool mayEdit() const;
    void giveToPage();
    void requestWriting();
    void onPageMessage(const QString& text);
    void onExported(const QByteArray& bytes);
    QCoro::Task<> saveOrExport(bool toFile);
    QCoro::Task<> store(QByteArray bytes);
    void endPending();
    QCoro::Task<> askLeave();
    // Leaves the editor, or closes the window when its close asked.
    void closeEditor();
    void refreshBar();
    void showBody();

    DocsService& m_docs;
    Timers& m_timers;
    DocsEditorArgs m_args;
    OfficeFrameMaker m_frames;

    TopBar* m_bar = nullptr;
    QAbstractButton* m_edit = nullptr;
    QAbstractButton* m_save = nullptr;
    QAbstractButton* m_find = nullptr;
    QAbstractButton* m_export = nullptr;
    QStackedLayout* m_body = nullptr;
    QWidget* m_pageArea = nullptr;
    OfficeFrame* m_frame = nullptr;
    QWidget* m_loadingLayer = nullptr;

    std::optional<DocFile> m_file;
    std::optional<QByteArray> m_bytes;
    std::optional<QString> m_loadError;
    bool m_tooLarge = false;
    bool m_pageReady = false;
    bool m_documentLoaded = false;
    bool m_pageFailed = false;
    bool m_editWanted = false;
    bool m_editMode = false;
    bool m_editConfirmed = false;
    bool m_everEdited = false;
    bool m_unsaved = false;
    bool m_busy = false;
    bool m_leaveAfterSave = false;
    bool m_toFile = false;
    bool m_replace = false;
    bool m_leaving = false;       // the unsaved-changes question is open
    bool m_closingWindow = false; // it was asked by the window's close
    QString m_engine;
    bool m_pageFaultShown = false;
    // The export the page owes an answer to, by the id it carries.
    std::optional<qint64> m_pending;
    qint64 m_nextExport = 0;
    Timer m_answerDeadline;
    Timer m_confirmCheck;
    std::optional<qint64> m_pasteAt;
    // The router the hook is on; read through router(), which is null once
    // the router is being destroyed (its hook then is gone with it).
    QPointer<QObject> m_router;
    Router* router() const;
    quint64 m_hookToken = 0;
    QPointer<QWidget> m_window;
};

// "/docs/files/:id/edit", with the version in the query "v".
void registerDocsEditorRoute(Router& router, Timers& timers, OfficeFrameMaker frames);

} // namespace quorvane
