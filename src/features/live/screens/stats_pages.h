#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace quorvane {

class KeyedRows;
class LiveSession;
class P2PEngine;
class PanelScaffold;

// One line of the statistics table.
struct StatRow {
    QString label;
    QString value;
    bool operator==(const StatRow&) const = default;
};

// The candidate type of the upstream's route, in words; an unknown type as it stands.
QString candidateText(const QString& candidateType);
// The statistics table of the engine: the source's rows or a viewer's, then
// the route rows every node has.
QList<StatRow> statsRows(const P2PEngine& engine);
// The route rows alone (links, relayed links, relay traffic).
QList<StatRow> routeRows(const P2PEngine& engine);
// How many of the newest log lines the page shows.
inline constexpr int kShownLogLines = 30;

// The healing step the via text marks (1 to 3); none for any other way.
std::optional<int> failoverStep(const std::optional<QString>& via);
// The three steps' texts, numbered.
QStringList failoverStepTexts(const std::optional<QString>& via);
struct FailoverState {
    bool connected = false;
    QString heading;
    QString line;
    bool operator==(const FailoverState&) const = default;
};
FailoverState failoverState(const P2PEngine& engine);

// Label and value rows in a frame, kept by label: a redraw changes the
// texts in place.
class StatRowsBox final : public QFrame {
    Q_OBJECT
public:
    explicit StatRowsBox(QWidget* parent = nullptr);
    void show(const QList<StatRow>& rows);
    // As drawn.
    QList<StatRow> rows() const;

private:
    KeyedRows* m_rows = nullptr;
};

// Lines of text reused by position, in a small grey monospace font.
class LogLines final : public QWidget {
    Q_OBJECT
public:
    explicit LogLines(QWidget* parent = nullptr);
    void set(const QStringList& lines);
    QStringList lines() const;

private:
    QVBoxLayout* m_column = nullptr;
    QList<QLabel*> m_labels;
};

// A page that shows the engine of a session: it follows the session, takes up
// the engine once there is one (or a new one), and draws again on every
// notification of either.
class LiveEnginePage : public QWidget {
    Q_OBJECT
public:
    PanelScaffold* scaffold() const { return m_scaffold; }
    LiveSession* session() const { return m_session; }
    P2PEngine* engine() const { return m_engine; }

protected:
    LiveEnginePage(LiveSession& session, const QString& title, const QString& key, QWidget* parent);
    // Follows the session's engine, then draws.
    void refresh();
    virtual void draw() = 0;

private:
    QPointer<LiveSession> m_session;
    QPointer<P2PEngine> m_engine;
    PanelScaffold* m_scaffold = nullptr;
};

// "Statistici P2P": the engine's place in the tree, its links and media, and
// its log, with a manual reattach and a copy of the log.
class P2PStatsScreen final : public LiveEnginePage {
    Q_OBJECT
public:
    explicit P2PStatsScreen(LiveSession& session, QWidget* parent = nullptr);

    // What is drawn: the table (empty without an engine) and the log lines.
    QList<StatRow> shownRows() const;
    QStringList shownLog() const;

private:
    enum class Bottom { none, source, node };
    void draw() override;
    void copyLog();

    Bottom m_bottomFor = Bottom::none;
};

// "Reconectare / Failover": whether this node has a working parent and the
// step of the healing the engine is in.
class FailoverScreen final : public LiveEnginePage {
    Q_OBJECT
public:
    explicit FailoverScreen(LiveSession& session, QWidget* parent = nullptr);

    // Drawn only with an engine; null before.
    QFrame* statusBox() const;
    QLabel* stepLabel(int step) const;

private:
    void draw() override;
};

} // namespace quorvane
