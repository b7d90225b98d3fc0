#pragma once

#include "features/docs/doc_votes_sync.h"
#include "features/docs/domain_docs_index.h"
#include "office_frame.h"
#include "ui/kit/reload_queue.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace quorvane {

class DocsService;
class KeyedRows;
class Router;
class Timers;
class TopBar;

struct DomeniiDocsArgs {
    QString code{};                      // "" is the root
    std::optional<QStringList> groups{}; // none: every group
    std::optional<QString> title{};
};

// One final document of the domain tree: its format's icon, its name, where
// it comes from, its code, version and date; a tap reads it.
class DomeniiDocRow final : public QAbstractButton {
    Q_OBJECT
public:
    explicit DomeniiDocRow(QWidget* parent = nullptr);
    void set(const DocDomainDoc& doc, std::function<void()> onTap);
    QString name() const;
    QString details() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_icon;
    QLabel* m_name;
    QLabel* m_details;
    std::optional<DocDomainDoc> m_doc;
    std::function<void()> m_onTap;
};

// The final documents of the groups, one level of the activity-code tree at
// a time: the codes below with how many documents each holds, then the
// level's documents. The search is local: it narrows what the last load
// brought, folded once per load, and the list updates by key so the field
// keeps its focus and the list its scroll.
class DomeniiDocsScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    DomeniiDocsScreen(DocsService& docs, Timers& timers, DomeniiDocsArgs args,
                      OfficeFrameMaker frames, QWidget* parent = nullptr);
    ~DomeniiDocsScreen() override;

    const DomeniiDocsArgs& args() const { return m_args; }
    const std::optional<DocDomainLevel>& level() const { return m_loader.value; }
    const std::optional<QString>& error() const { return m_loader.error; }
    QString title() const;
    KeyedRows* rows() const { return m_rows; }

    // The search field changed; the show-all box was ticked or cleared.
    void setQuery(const QString& text);
    void setShowAll(bool on);

protected:
    void refreshOnReturn() override { m_reloads.now(); }

private:
    QCoro::Task<> load();
    void shown();
    void openChild(const CaenNode& child);
    void read(const DocDomainDoc& doc);
    std::optional<CaenNode> current() const;

    DocsService& m_docs;
    Timers& m_timers;
    DomeniiDocsArgs m_args;
    OfficeFrameMaker m_frames;
    QString m_query;
    bool m_showAll = false;
    DomainDocsIndex m_index;
    ScreenLoader<DocDomainLevel> m_loader{*this, [this] { shown(); }};
    ReloadQueue m_reloads;

    TopBar* m_bar = nullptr;
    QLineEdit* m_search = nullptr;
    KeyedRows* m_rows = nullptr;
};

} // namespace quorvane
