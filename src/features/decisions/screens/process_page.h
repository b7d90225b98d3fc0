#pragma once

#include "features/decisions/process_filter.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace quorvane {

// One row of a sub-section, made anew on every rebuild.
using ProcessRow = std::function<QWidget*()>;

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
// for the current filter. Keys start with the configured prefix.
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
    void remake();
    QWidget* makeStageView(const ProcessStage& stage);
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
};

} // namespace quorvane
