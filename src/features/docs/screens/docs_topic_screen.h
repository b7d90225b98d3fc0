#pragma once

#include "features/docs/doc_tree.h"
#include "features/docs/screens/docs_kit.h"
#include "ui/kit/info_button.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quorvane {

class DocsBar;
class DocsListView;
class DocsService;
class DocsTools;
class SendAction;
class Timers;
class TopBar;

// The texts of the topic screen, apart from it so they are checked without a window.

// "topic <scope word>", with " · <owner code>" for a private topic that names its owner.
QString topicKindText(const DocTopic& topic);
// The folder's label, then " / <owner code>" and " (<owner name>)" when the node gives them.
QString topicFolderTitle(const DocFolderView& folder);
// "v<n> · <author> · <date> · <size>".
QString topicFileSubtitle(const DocFile& file);
// The validation's state, else the vote's, else "".
QString topicFileStatus(const DocFile& file);
// The codes from the root, the project, the topic and the group, joined by " › ".
QString topicPathText(const DocTopicView& view);
// The new document's name: as typed when it already ends in ".<format>" in any
// case, else with that ending appended.
QString withFormatEnding(const QString& name, DocFormat format);

// One topic: its folders and their files, the topic's own commands (rename,
// move, propose, archive, restore, delete) and the files' (new, import, open,
// versions, rename, delete), and while a live's document pick is open the
// choice of the file to show. One tap selects a file, a second one opens it.
// Keyed by its full address.
class DocsTopicScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    // Where the topic is read from: the node through the documents client,
    // unless given (a benchmark reads a recorded reply).
    using Read = std::function<QCoro::Task<DocTopicView>(QString topicId)>;

    DocsTopicScreen(DocsService& docs, Timers& timers, QString topicId, Read read = {},
                    QWidget* parent = nullptr);
    ~DocsTopicScreen() override;

    const std::optional<DocTopicView>& view() const { return m_loader.value; }
    const std::optional<QString>& error() const { return m_loader.error; }
    const std::optional<QString>& selectedId() const { return m_selected; }
    // The selected file while it is still in the view.
    const DocFile* selectedFile() const;
    // The folders that accept new files, in the view's order.
    std::vector<DocFolder> addable() const;
    DocsListView* list() const { return m_list; }
    QList<InfoView> infoViews() const;
    bool busy() const;

    void reload();

protected:
    void refreshOnReturn() override { reload(); }
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCoro::Task<> load();
    void rebuild();
    void rebuildTopBar();
    void rebuildHead();
    void rebuildBars();
    void rebuildRows();
    void rebuildInfo();
    void onTapped(const QString& key);
    void openFile(const DocFile& file);
    void push(const QString& route);
    const DocFile* fileById(const QString& id) const;

    // The commands, one at a time through the busy action.
    void command(std::function<QCoro::Task<>()> body);
    // Runs a request and reads the topic again in the same action, so its
    // reply is newer than any load started before it; `after` runs once it is shown.
    QCoro::Task<> act(std::function<QCoro::Task<>()> request, QString done = {},
                      std::function<void()> after = {});
    QCoro::Task<> vote(DocChoice choice);
    QCoro::Task<> renameTopic();
    QCoro::Task<> moveTopic();
    QCoro::Task<> archiveTopic();
    QCoro::Task<> restoreTopic();
    QCoro::Task<> deleteTopic();
    QCoro::Task<> newFile();
    QCoro::Task<> renameFile();
    QCoro::Task<> deleteFile();

    DocsService& m_docs;
    QString m_id;
    Read m_read;
    std::optional<QString> m_selected;
    DoubleTap m_doubleTap;
    ScreenLoader<DocTopicView> m_loader{*this, [this] { rebuild(); }};
    SendAction* m_busy = nullptr;

    QVBoxLayout* m_column = nullptr;
    TopBar* m_bar = nullptr;
    std::optional<QString> m_barGroup;
    QWidget* m_trailing = nullptr;
    QPointer<InfoButton> m_info;
    QString m_infoShown;
    QVBoxLayout* m_inner = nullptr;
    DocsTools* m_tools = nullptr;
    DocsBar* m_topicBar = nullptr;
    QHash<QString, DocsBarButton*> m_buttons;
    QWidget* m_head = nullptr;
    QWidget* m_chips = nullptr;
    QString m_chipsShown;
    QWidget* m_proposal = nullptr;
    QLabel* m_counts = nullptr;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
    QWidget* m_state = nullptr;
    std::optional<QString> m_stateShown;
    DocsListView* m_list = nullptr;
    QHash<QString, QString> m_fileOfKey;
};

} // namespace quorvane
