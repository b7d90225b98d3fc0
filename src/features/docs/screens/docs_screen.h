#pragma once

#include "features/docs/doc_tree.h"
#include "features/docs/doc_votes_sync.h"
#include "features/docs/docs_clip.h"
#include "features/docs/docs_copy.h"
#include "features/docs/screens/docs_kit.h"
#include "ui/kit/info_button.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace quorvane {

class AppConfig;
class DocsListView;
class DocsService;
class DocsTools;
class ScreenFrame;
class SendAction;
class Timers;

// One level of a group's documents tree: the activity codes and the group's
// extensions below them, and where they live (at a lowest code or inside a
// project) the projects and topics. One tap selects a row, a second one
// opens it; the tool bars run the tree's commands and keep the cut-or-copy
// clipboard. Keyed by its full address: the level never changes in place.
class DocsScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    struct Level {
        DocGroup group;
        std::vector<CaenNode> path, children;
        std::vector<DocProject> projects;
        std::vector<DocTopic> topics;
        std::optional<DocProject> current;
        std::vector<DocProject> parents;
    };
    enum class Kind { caen, project, topic };
    struct Selection {
        Kind kind;
        QString id;
    };

    DocsScreen(DocsService& docs, AppConfig& config, Timers& timers, QString groupId, QString caen,
               std::optional<QString> project, QWidget* parent = nullptr);
    ~DocsScreen() override;

    // The roles sheet of the group; the menu offers it to the leader.
    std::function<QCoro::Task<>(QWidget* context, QString groupId)> openRoles;

    const std::optional<Level>& level() const { return m_loader.value; }
    const std::optional<QString>& error() const { return m_loader.error; }
    const std::optional<DocsCopyResult>& syncSummary() const { return m_summary; }
    std::optional<Selection> selection() const { return m_selection; }
    bool hideEmpty() const { return m_hideEmpty; }
    QString title() const;
    DocsListView* list() const { return m_list; }
    // The menu's entries as (value, label), as it would open now.
    QList<QPair<QString, QString>> menuEntries() const;
    void runMenu(const QString& value);
    // The paragraphs of the group's information sheet (its documents space,
    // this device's copy); the level's own paragraph follows them.
    std::function<QList<InfoView>(const DocGroup&, const std::optional<DocsCopyResult>&)> treeInfo;
    // What the information button shows now.
    QList<InfoView> infoViews() const;

    void reload();
    void setHideEmpty(bool value);

    // Derived values of the level.
    bool isRoot() const;
    bool isLeaf() const;
    bool isPlace() const;
    bool isStranded() const;
    bool isLeader() const;
    bool canExtend() const;
    bool mine(const DocTopic& topic) const;
    std::vector<CaenNode> shown() const;
    QString caenHere() const; // the current project's code, else the route's

    // Routes this level opens.
    QString caenRoute(const QString& code) const;
    QString projectRoute(const QString& id) const;
    static QString topicRoute(const QString& id);

    static QString clipName(const DocsClip& clip);

protected:
    void refreshOnReturn() override { reload(); }
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCoro::Task<> load();
    QCoro::Task<> syncCopy();
    void rebuild();
    void rebuildBars();
    void rebuildCrumbs();
    void tap(Kind kind, const QString& id, const QString& route);
    void onTapped(const QString& key);
    void open(const QString& route);
    void goTo(const QString& route);

    const CaenNode* selCaen() const;
    const DocProject* selProject() const;
    const DocTopic* selTopic() const;
    std::optional<DocsClip> ownClip() const;

    // The commands; one at a time through the busy action.
    void command(std::function<QCoro::Task<>()> body);
    QCoro::Task<> runRequest(std::function<QCoro::Task<>()> request);
    QCoro::Task<> newExtension();
    QCoro::Task<> newProject();
    QCoro::Task<> newTopic(bool privateScope);
    QCoro::Task<> renameSelected();
    QCoro::Task<> deleteSelected();
    void openSelected();
    void takeClip(bool cut);
    QCoro::Task<> paste();
    QCoro::Task<> rolesThenReload();

    DocsService& m_docs;
    AppConfig& m_config;
    QString m_gid;
    QString m_caen;
    std::optional<QString> m_project;
    bool m_hideEmpty = true;
    std::optional<Selection> m_selection;
    DoubleTap m_doubleTap;
    std::optional<DocsCopyResult> m_summary;
    ScreenLoader<Level> m_loader{*this, [this] { rebuild(); }};
    SendAction* m_busy = nullptr;

    ScreenFrame* m_frame = nullptr;
    QWidget* m_head = nullptr;
    DocsTools* m_tools = nullptr;
    QWidget* m_clipLine = nullptr;
    QLabel* m_clipText = nullptr;
    QWidget* m_crumbs = nullptr;
    QHBoxLayout* m_crumbRow = nullptr;
    QWidget* m_hideBox = nullptr;
    QCheckBox* m_hideCheck = nullptr;
    QLabel* m_allEmpty = nullptr;
    DocsListView* m_list = nullptr;
    QToolButton* m_menu = nullptr;
    QWidget* m_trailing = nullptr;
    QPointer<InfoButton> m_info;
    QList<DocsBarButton*> m_buttons;
};

} // namespace quorvane
