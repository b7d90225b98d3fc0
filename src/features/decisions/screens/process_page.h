#pragma once

#include "features/decisions/process_filter.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace quorvane {

class KeyedRows;

// One row of a sub-section. A row with a key keeps its widget across rebuilds
// while its key stays, so the key names everything the row shows; a row
// without one is made anew on every rebuild.
struct ProcessRow {
    ProcessRow() = default;
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<QWidget*, F&>>>
    ProcessRow(F maker) : make(std::move(maker)) {}
    ProcessRow(QString rowKey, std::function<QWidget*()> maker)
        : key(std::move(rowKey)), make(std::move(maker)) {}

    QString key{};
    std::function<QWidget*()> make{};
};

struct ProcessSub {
    QString id{};
    QString label{};
    quint32 color = 0xFF667085;
    std::vector<ProcessRow> items{};
};

// One tab of the page; it always has at least one sub-section.
struct ProcessStage {
    QString id{};
    QString label{};
    std::vector<ProcessSub> subs{};
};

struct ProcessMenuEntry {
    QString value{};
    QString label{};
};

// A group's items of one area split into stages (tabs) and sub-sections
// (buttons with their counts), under a period choice and an optional search.
// The page holds no data: the showing screen passes a builder of the stages
// for the current filter. A rebuild keeps the tabs, the buttons and every
// keyed row, and updates them in place. Keys start with the configured prefix.
class ProcessPage final : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString title{};
        QString keyPrefix{};
        QString groupId{};
        std::vector<int> years{};
        std::function<std::vector<ProcessStage>(const ProcessFilter&)> stages{};
        std::function<QCoro::Task<>()> onRefresh{};
        std::function<QWidget*()> info{}; // the help button, made once
        std::vector<ProcessMenuEntry> menu{};
        std::function<void(const QString&)> onMenu{};
        QString searchHint{};
    };

    explicit ProcessPage(Config config, QWidget* parent = nullptr);

    // New years or stage results after a load; the chosen year, search and
    // sub-sections stay.
    void setYears(std::vector<int> years);
    void rebuild();

    ProcessFilter filter() const;
    // Runs onRefresh (the refresh button and F5); one at a time, the button
    // disabled until it completes.
    void refresh();
    // Tests measure the period from a fixed instant.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    // The widgets of one tab, kept across rebuilds.
    struct StageView {
        QWidget* view = nullptr;
        QVBoxLayout* layout = nullptr;
        QWidget* buttons = nullptr; // the sub-sections' buttons
        QStringList subIds;
        std::vector<QPushButton*> subButtons;
        QScrollArea* scroll = nullptr;
        KeyedRows* rows = nullptr;
        QString shownSub;
        QHash<QString, int> scrolled; // of the sub-sections not shown now
    };

    void remake();
    void makeStages(const std::vector<ProcessStage>& stages);
    void showStage(StageView& view, const ProcessStage& stage);
    void makeButtons(StageView& view, const ProcessStage& stage);
    void makePeriod();
    void toggleSearch();

    Config m_config;
    std::function<QDateTime()> m_clock;
    bool m_searchOpen = false;
    std::optional<int> m_year;
    QHash<QString, QString> m_chosenSub;
    int m_tab = 0;

    bool m_refreshing = false;
    QToolButton* m_searchToggle = nullptr;
    QToolButton* m_refreshButton = nullptr;
    QLineEdit* m_search = nullptr;
    QVBoxLayout* m_periodBox = nullptr;
    QPointer<QComboBox> m_period;
    std::vector<int> m_periodList;
    QVBoxLayout* m_stagesBox = nullptr;
    QPointer<QWidget> m_stagesView;
    QStringList m_stageIds;
    std::vector<QPushButton*> m_tabs;
    QStackedWidget* m_stack = nullptr;
    std::vector<std::unique_ptr<StageView>> m_views;
    quint64 m_unkeyed = 0; // numbers the rows without a key
};

} // namespace quorvane
