#pragma once

#include "features/docs/doc_tree.h"
#include "features/docs/screens/docs_kit.h"
#include "ui/kit/info_button.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quorvane {

class DocsListView;
class DocsService;
class Router;
class SendAction;
class Timers;
class TopBar;

// What is wrong with a new file name, "" when nothing: it must stay one name
// in its folder (not empty, no "/" or "\", not "." or "..").
QString fileNameProblem(const QString& name);
// The validation line: closed, or open with its validators and who closed it.
QString fileValidationText(const DocValidation& validation);
// "Se votează · Da: 3 · Nu: 1 · trebuie 4 din 7 membri".
QString fileVoteLine(const DocVote& vote);
// What the import offers: the file's own extension, any document for others.
QStringList fileImportExtensions(DocFormat format);

// One file of a group's documents: where it lies, its publication, its
// validation and the group's vote, and its versions. One tap selects a
// version (its bar acts on it), a second one opens it. Every request runs
// through one busy action; a reply counts as newer than any load before it.
class DocsFileScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    DocsFileScreen(DocsService& docs, Timers& timers, QString fileId, QWidget* parent = nullptr);
    ~DocsFileScreen() override;

    const std::optional<DocFileView>& view() const { return m_loader.value; }
    const std::optional<QString>& error() const { return m_loader.error; }
    // The selected version, while the view still has it.
    std::optional<qint64> selected() const;
    DocsListView* list() const { return m_list; }
    bool busy() const;
    QList<InfoView> infoViews() const;

    void reload();

protected:
    void refreshOnReturn() override { reload(); }
    void keyPressEvent(QKeyEvent* event) override;

private:
    using Call = ScreenLoader<DocFileView>::Call;

    QCoro::Task<> load();
    void rebuild();
    void rebuildTopBar();
    void rebuildBars();
    void rebuildHead();
    void rebuildList();
    void onTapped(const QString& key);
    void openVersion(qint64 n);
    void push(const QString& route);
    void close();

    // Runs `body` unless another request runs (a second press sends nothing).
    void command(std::function<QCoro::Task<>()> body);
    QCoro::Task<> act(QString key, Call call, QString done = {});
    // The view as it stands once a request with another reply is done.
    Call withFile(std::function<QCoro::Task<DocFile>()> request);
    Call withoutReply(std::function<QCoro::Task<>()> request);

    QCoro::Task<> exportVersion(std::optional<qint64> version);
    QCoro::Task<> importVersion();
    QCoro::Task<> rename();
    QCoro::Task<> deleteFile();
    QCoro::Task<> deleteVersion();
    QCoro::Task<> sendToGroup();
    QCoro::Task<> publish(DocCircuit circuit);
    QCoro::Task<> closeValidation();
    QCoro::Task<> vote(DocChoice choice);

    DocsService& m_docs;
    QString m_id;
    std::optional<qint64> m_selected;
    DoubleTap m_doubleTap;
    ScreenLoader<DocFileView> m_loader{*this, [this] { rebuild(); }};
    SendAction* m_busy = nullptr;
    QIcon m_historyIcon;

    QVBoxLayout* m_column = nullptr;
    QPointer<TopBar> m_bar;
    std::optional<QString> m_barGroup;
    QWidget* m_trailing = nullptr;
    QPointer<InfoButton> m_info;
    QString m_infoShape;
    DocsTools* m_tools = nullptr;
    QWidget* m_state = nullptr;
    std::optional<QString> m_stateError;
    QWidget* m_body = nullptr;
    DocsListView* m_list = nullptr;

    // The rows above the versions, made once and updated in place.
    QLabel* m_icon = nullptr;
    QLabel* m_where = nullptr;
    QLabel* m_meta = nullptr;
    QLabel* m_gone = nullptr;
    QWidget* m_publish = nullptr;
    QPushButton* m_publishValidators = nullptr;
    QPushButton* m_publishGroup = nullptr;
    QWidget* m_validation = nullptr;
    QLabel* m_validationText = nullptr;
    QPushButton* m_closeValidation = nullptr;
    QWidget* m_final = nullptr;
    QWidget* m_vote = nullptr;
    QLabel* m_voteLine = nullptr;
    QPushButton* m_voteYes = nullptr;
    QPushButton* m_voteNo = nullptr;
    QPushButton* m_voteParts = nullptr;
    QWidget* m_send = nullptr;

    DocsBarButton* m_fileOpen = nullptr;
    DocsBarButton* m_fileExport = nullptr;
    DocsBarButton* m_fileUpload = nullptr;
    DocsBarButton* m_fileRename = nullptr;
    DocsBarButton* m_fileDelete = nullptr;
    DocsBarButton* m_versionOpen = nullptr;
    DocsBarButton* m_versionExport = nullptr;
    DocsBarButton* m_versionDelete = nullptr;
};

void registerDocsFileRoute(Router& router, Timers& timers);

} // namespace quorvane
