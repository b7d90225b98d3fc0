/*
 * Shows the state of the peer-to-peer engine on two pages, one with a table of figures and a log,
 * the other with the progress of a reconnection. Free functions turn the engine into rows and
 * texts, and the widgets only display these. A common base page follows the session and whichever
 * engine it currently has, and calls draw() on every change of either. Drawing describes the
 * entries by key, with one function that creates a widget and, where the content varies, one that
 * updates it. Buttons look the engine up when clicked, because it can be replaced while a page is
 * open.
 */
#include "stats_pages.h"

#include "core/json.h"
#include "live/engine_stats.h"
#include "live/live_session.h"
#include "live/p2p_engine.h"
#include "panel_frame.h"
#include "ui/kit/big_button.h"
#include "ui/kit/info_card.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

// Rounding a NaN or an infinity to an integer has no defined result, so these read as "0". Halves
// go away from zero: 12.5 gives "13".
QString whole(double value) {
    return std::isfinite(value) ? QString::number(std::llround(value)) : QStringLiteral("0");
}

QString oneDecimal(double value) {
    return QString::number(std::isfinite(value) ? value : 0.0, 'f', 1);
}

// A server's text that is absent or empty reads as none.
std::optional<QString> given(const std::optional<QString>& text) {
    if (text && !text->isEmpty()) return text;
    return std::nullopt;
}

// Gives "-" in every case without a usable text: the backups are not an object, the key is absent,
// or its value is null or empty.
QString backup(const Json& backups, const char* key) {
    if (!backups.is_object()) return QStringLiteral("-");
    const auto it = backups.find(key);
    if (it == backups.end() || it->is_null()) return QStringLiteral("-");
    const QString text = jsonText(*it);
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString children(const P2PEngine& e) {
    return QStringLiteral("%1 / %2").arg(e.childLinks().size()).arg(e.maxChildren());
}

QList<StatRow> sourceRows(const P2PEngine& e) {
    const EngineMetrics& m = e.metrics();
    int speakers = 0;
    // Only links that are connected count; those still being set up are left out.
    for (const auto& link : e.stageDownLinks().all())
        if (link->state == rtc::PeerState::connected) ++speakers;
    // An available rate of zero or less is shown as "-", not as "0 kbps".
    return {
        {QStringLiteral("Rol"), QStringLiteral("SURSA (creator)")},
        {QStringLiteral("Arbori (copii directi)"), children(e)},
        {QStringLiteral("Vorbitori conectati"), QString::number(speakers)},
        {QStringLiteral("Upload disponibil"),
         m.availableOutKbps > 0 ? whole(m.availableOutKbps) + QStringLiteral(" kbps")
                                : QStringLiteral("-")},
        {QStringLiteral("Limitare calitate"), m.qualityLimitationReason},
    };
}

QList<StatRow> nodeRows(const P2PEngine& e) {
    const EngineMetrics& m = e.metrics();
    QString standby = QStringLiteral("-");
    if (const auto link = e.standbyLink()) {
        // The name is preferred, and the link's own "to" is used when it is absent or empty. The
        // suffix tells a connected standby from one still being linked.
        standby = given(e.standbyName()).value_or(link->to) +
                  (link->state == rtc::PeerState::connected ? QStringLiteral(" (conectată)")
                                                            : QStringLiteral(" (se leagă)"));
    }
    QString video = QStringLiteral("-");
    // Without a frame width the row stays "-", whatever the rates say.
    if (m.frameWidth >= 1)
        video = QStringLiteral("%1x%2 @ %3 fps · %4 kbps")
                    .arg(m.frameWidth)
                    .arg(m.frameHeight)
                    .arg(whole(m.framesPerSecond), whole(m.inboundKbps));
    QString state = nodeStatusName(e.status());
    if (const auto via = given(e.via())) state += QStringLiteral(" (via ") + *via + ')';
    QString failovers = QString::number(e.failovers());
    // The time of the last heal is added only when there is one: two failovers, the last healed in
    // 340 ms, read "2 · ultimul 340 ms".
    if (const auto heal = e.lastHealMs())
        failovers += QStringLiteral(" · ultimul %1 ms").arg(*heal);
    // The parent falls back from name to id to "-". In the latency row the total is the engine's
    // own figure, not a sum made here, and the network part is half the round trip: an RTT of 80
    // ms shows as 40.
    return {
        {QStringLiteral("Parent activ"),
         given(e.parentName()).value_or(given(e.parent()).value_or(QStringLiteral("-")))},
        {QStringLiteral("Rezervă"), standby},
        {QStringLiteral("Backup bunic"), backup(e.backups(), "grandparent")},
        {QStringLiteral("Backup strabunic"), backup(e.backups(), "greatGrandparent")},
        {QStringLiteral("Backup lateral"), backup(e.backups(), "lateral")},
        {QStringLiteral("Tree ID"), given(e.treeId()).value_or(QStringLiteral("-"))},
        {QStringLiteral("Depth"), QString::number(e.depth())},
        {QStringLiteral("Latență estimată"),
         whole(m.latencyMs) + QStringLiteral(" ms (rețea ") + whole(m.rttMs / 2) +
             QStringLiteral(" + buffer ") + whole(m.jitterBufferMs) +
             QStringLiteral(" + decodare ") + whole(m.decodeMs) + ')'},
        {QStringLiteral("RTT"), whole(m.rttMs) + QStringLiteral(" ms")},
        {QStringLiteral("Loss"), oneDecimal(m.lossPct) + QStringLiteral(" %")},
        {QStringLiteral("Jitter"), whole(m.jitterMs) + QStringLiteral(" ms")},
        {QStringLiteral("Children"),
         children(e) + (e.relayDisabled() ? QStringLiteral(" (releu dezactivat)") : QString())},
        {QStringLiteral("Conexiune"), candidateText(m.candidateType)},
        {QStringLiteral("Video"), video},
        {QStringLiteral("Stare"), state},
        {QStringLiteral("Failover-uri"), failovers},
    };
}

QLabel* greyLine(const QString& text) {
    auto* label = new QLabel(text);
    // A label guesses the format of its text by default; plain text shows markup characters as
    // they are.
    label->setTextFormat(Qt::PlainText);
    QPalette muted = label->palette();
    muted.setColor(QPalette::WindowText, Palette::of(Palette::muted));
    label->setPalette(muted);
    return label;
}

QLabel* heading(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(kitFont(2, QFont::Bold));
    return label;
}

// One label and value of the table, with the thin rule under it.
class StatLine final : public QWidget {
public:
    explicit StatLine(const StatRow& row) {
        setObjectName(QStringLiteral("stat-row"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 6, 0, 0);
        col->setSpacing(6);
        auto* line = new QHBoxLayout;
        line->setSpacing(12);
        m_label = new QLabel(row.label, this);
        m_label->setTextFormat(Qt::PlainText);
        // The constructor takes only the label from the row; the value stays empty until set() is
        // called.
        m_value = new QLabel(this);
        m_value->setObjectName(QStringLiteral("stat-value"));
        // Values can hold names that come from other users, and a tag inside one must not be
        // rendered.
        m_value->setTextFormat(Qt::PlainText);
        m_value->setFont(kitFont(0, QFont::Bold));
        m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_value->setWordWrap(true);
        m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->addWidget(m_label, 0, Qt::AlignTop);
        line->addWidget(m_value, 1);
        col->addLayout(line);
        auto* rule = new QFrame(this);
        rule->setFixedHeight(1);
        rule->setStyleSheet(QStringLiteral("background: #E2E5EA; border: none;"));
        col->addWidget(rule);
    }
    void set(const StatRow& row) {
        // An unchanged value is not written again, so a selection made in it for copying survives
        // the frequent refreshes.
        if (m_value->text() != row.value) m_value->setText(row.value);
    }
    StatRow row() const { return {m_label->text(), m_value->text()}; }

private:
    QLabel* m_label = nullptr;
    QLabel* m_value = nullptr;
};

} // namespace

// Translates the ICE candidate types. Server reflexive and peer reflexive addresses both mean a
// direct path through a NAT, so they share a text. An unknown or empty type is returned as it
// came.
QString candidateText(const QString& candidateType) {
    if (candidateType == QLatin1String("host")) return QStringLiteral("directa (LAN)");
    if (candidateType == QLatin1String("srflx") || candidateType == QLatin1String("prflx"))
        return QStringLiteral("directa prin NAT");
    if (candidateType == QLatin1String("relay")) return QStringLiteral("prin releu (TURN)");
    return candidateType;
}

QList<StatRow> routeRows(const P2PEngine& e) {
    const EngineMetrics& m = e.metrics();
    QString direct = QStringLiteral("-");
    // "-" means there are no links at all; with relayed links only, the direct count reads "0".
    // Three direct links, one of them on a guessed port, read "3 (1 pe port ghicit)".
    if (m.directLinks + m.relayLinks > 0) {
        direct = QString::number(m.directLinks);
        if (m.guessedLinks >= 1)
            direct += QStringLiteral(" (%1 pe port ghicit)").arg(m.guessedLinks);
    }
    // Megabytes are decimal here: 2500000 relayed bytes show as "2.5 MB".
    return {
        {QStringLiteral("Legături directe"), direct},
        {QStringLiteral("Legături prin releu"), QString::number(m.relayLinks)},
        {QStringLiteral("Trafic prin releu"), whole(m.relayKbps) + QStringLiteral(" kbps acum · ") +
                                                  oneDecimal(double(m.relayBytes) / 1e6) +
                                                  QStringLiteral(" MB în total")},
    };
}

QList<StatRow> statsRows(const P2PEngine& engine) {
    return (engine.isSource() ? sourceRows(engine) : nodeRows(engine)) + routeRows(engine);
}

// Maps the way a parent was found to the three numbered steps that failoverStepTexts() describes.
// A promotion belongs to step 1, whose text then mentions it. An absent or unknown way gives no
// step, and none is highlighted.
std::optional<int> failoverStep(const std::optional<QString>& via) {
    if (!via) return std::nullopt;
    if (*via == QLatin1String("grandparent") || *via == QLatin1String("greatGrandparent") ||
        *via == QLatin1String("promotion"))
        return 1;
    if (*via == QLatin1String("lateral") || *via == QLatin1String("sibling")) return 2;
    if (*via == QLatin1String("server")) return 3;
    return std::nullopt;
}

QStringList failoverStepTexts(const std::optional<QString>& via) {
    QString first = QStringLiteral("1. connect bunic");
    // An empty optional is not equal to any string, so no separate check is needed.
    if (via == QStringLiteral("promotion"))
        first += QStringLiteral(" (promovare: iei locul parintelui)");
    return {first, QStringLiteral("2. dacă eșuează, connect lateral"),
            QStringLiteral("3. server assign nou parent")};
}

// Any status other than live counts as having no parent, so the page then shows the search and
// leaves out the parent's name.
FailoverState failoverState(const P2PEngine& e) {
    if (e.status() != NodeStatus::live)
        return {false, QStringLiteral("Parent activ indisponibil."),
                QStringLiteral("Se încearcă bunic → lateral → reattach")};
    QString line = QStringLiteral("Parinte: ") +
                   given(e.parentName()).value_or(QStringLiteral("-")) + QStringLiteral(" · ");
    if (const auto heal = e.lastHealMs()) line += QStringLiteral("vindecat in %1 ms").arg(*heal);
    return {true, QStringLiteral("Conectat."), line};
}

// ---- the table and the log ----

StatRowsBox::StatRowsBox(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("stats-box"));
    // The selector by object name keeps the border on this frame; a bare rule would also reach the
    // labels inside it.
    setStyleSheet(QStringLiteral("#stats-box { border: 1px solid #E2E5EA; border-radius: 12px;"
                                 " background: white; }"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 6, 14, 10);
    m_rows = new KeyedRows(0, this);
    col->addWidget(m_rows);
}

void StatRowsBox::show(const QList<StatRow>& rows) {
    std::vector<KeyedRows::Part> parts;
    parts.reserve(std::size_t(rows.size()));
    // The row's label is its key, so labels within one table must differ. The functions copy the
    // row because they are kept beyond this loop. The cast holds since the rows of this box are
    // created as StatLine and nothing else.
    for (const StatRow& row : rows)
        parts.push_back({row.label, [row] { return new StatLine(row); },
                         [row](QWidget* w) { static_cast<StatLine*>(w)->set(row); }});
    m_rows->show(parts);
}

// Reads back what the widgets display, in the order of their keys, and not what was last passed
// in.
QList<StatRow> StatRowsBox::rows() const {
    QList<StatRow> out;
    for (const QString& key : m_rows->keys())
        if (auto* line = static_cast<StatLine*>(m_rows->row(key))) out << line->row();
    return out;
}

LogLines::LogLines(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("stats-log"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(2);
}

// Labels are reused by position. Going from five lines to three deletes the last two labels; going
// to four again creates one.
void LogLines::set(const QStringList& lines) {
    while (m_labels.size() > lines.size())
        delete m_labels.takeLast();
    for (int i = 0; i < lines.size(); ++i) {
        // After the loop above there are never more labels than lines, so reaching the end of the
        // list means exactly one label is missing for this line.
        if (i == m_labels.size()) {
            auto* label = new QLabel(this);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            // The size is negative when the font was set in pixels, and the system's fixed font
            // then keeps its own. Otherwise the log is two points smaller, but not below 7: 12
            // gives 10, and 8 gives 7.
            if (const qreal size = font().pointSizeF(); size > 0)
                mono.setPointSizeF(std::max<qreal>(7, size - 2));
            label->setFont(mono);
            QPalette muted = label->palette();
            muted.setColor(QPalette::WindowText, Palette::of(Palette::muted));
            label->setPalette(muted);
            m_column->addWidget(label);
            m_labels << label;
        }
        if (m_labels[i]->text() != lines[i]) m_labels[i]->setText(lines[i]);
    }
}

QStringList LogLines::lines() const {
    QStringList out;
    for (const QLabel* label : m_labels)
        out << label->text();
    return out;
}

// ---- following the engine ----

LiveEnginePage::LiveEnginePage(LiveSession& session, const QString& title, const QString& key,
                               QWidget* parent)
    : QWidget(parent), m_session(&session) {
    setObjectName(key + QStringLiteral("-page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new PanelScaffold(title, key, this);
    layout->addWidget(m_scaffold);
    // The first refresh is left to the derived constructors: a call to draw() from here would not
    // reach their version, as that part of the object does not exist yet.
    connect(&session, &LiveSession::changed, this, &LiveEnginePage::refresh);
}

void LiveEnginePage::refresh() {
    // The session makes its engine on joining and a new one when the server
    // gives this client another node id; the old one may still be closing.
    P2PEngine* now = m_session ? m_session->engine() : nullptr;
    // Signals are rewired only when the engine is another one. Connecting on every refresh would
    // add a connection each time, and one change would then draw the page several times.
    if (now != m_engine.data()) {
        // Removes just the connections from the former engine to this page, so its late signals no
        // longer cause a draw. The pointer is null if that engine was already destroyed.
        if (m_engine) disconnect(m_engine, nullptr, this, nullptr);
        m_engine = now;
        if (now) connect(now, &P2PEngine::changed, this, &LiveEnginePage::refresh);
    }
    // Runs even when the engine stayed the same, as its figures or the session may have changed.
    draw();
}

// ---- statistics ----

P2PStatsScreen::P2PStatsScreen(LiveSession& session, QWidget* parent)
    : LiveEnginePage(session, QStringLiteral("Statistici P2P"), QStringLiteral("p2p-stats"),
                     parent) {
    refresh();
}

// Draws in two parts: the entries are described anew on each call, while the buttons at the bottom
// are replaced only when the kind of page changes.
void P2PStatsScreen::draw() {
    const P2PEngine* e = engine();
    if (!e) {
        scaffold()->showEntries(
            {{QStringLiteral("stats-offline"),
              [] { return new InfoCard({.title = QStringLiteral("Inca nu esti conectat")}); }}});
    } else {
        const QList<StatRow> rows = statsRows(*e);
        // The page shows a limited number of lines from the start of the log; copyLog() takes them
        // all.
        const QStringList log = e->logLines().mid(0, kShownLogLines);
        // The functions capture the rows and the log by value, so they do not depend on the engine
        // afterwards. The note and the heading have no update function because their text is
        // fixed.
        scaffold()->showEntries({
            {QStringLiteral("stats-note"),
             [] { return greyLine(QStringLiteral("debug și failover")); }},
            {QStringLiteral("stats-box"), [] { return new StatRowsBox; },
             [rows](QWidget* w) { static_cast<StatRowsBox*>(w)->show(rows); }},
            {QStringLiteral("stats-log-heading"), [] { return heading(QStringLiteral("Jurnal")); }},
            {QStringLiteral("stats-log"), [] { return new LogLines; },
             [log](QWidget* w) { static_cast<LogLines*>(w)->set(log); }},
        });
    }

    // The source has no parent to give up: no reattach there.
    const Bottom want = !e ? Bottom::none : e->isSource() ? Bottom::source : Bottom::node;
    // Leaving here keeps the existing buttons through ordinary updates, so one is not replaced
    // while it is being pressed.
    if (want == m_bottomFor) return;
    m_bottomFor = want;
    if (want == Bottom::none) {
        scaffold()->setBottom(nullptr);
        return;
    }
    auto* bottom = new QWidget;
    bottom->setObjectName(QStringLiteral("stats-actions"));
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(10);
    // Only a node gets the reattach button. It asks for the engine at the click, since the one
    // present when the button was made may have been replaced.
    if (want == Bottom::node)
        row->addWidget(new BigButton({.label = QStringLiteral("Force reattach"),
                                      .onPressed =
                                          [this] {
                                              if (P2PEngine* now = engine()) now->forceReattach();
                                          },
                                      .key = QStringLiteral("force-reattach")}));
    row->addWidget(new BigButton({.label = QStringLiteral("Copy logs"),
                                  .onPressed = [this] { copyLog(); },
                                  .outlined = true,
                                  .key = QStringLiteral("copy-logs")}));
    scaffold()->setBottom(bottom);
}

// Copies the full log, one entry per line. Without an engine it returns before the toast, so
// nothing is reported as copied.
void P2PStatsScreen::copyLog() {
    const P2PEngine* e = engine();
    if (!e) return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(e->logLines().join(QLatin1Char('\n')));
    showToast(this, QStringLiteral("Log copiat"));
}

QList<StatRow> P2PStatsScreen::shownRows() const {
    // While there is no engine the page has no table, and the result is an empty list.
    auto* box = scaffold()->rows()->row(QStringLiteral("stats-box"));
    return box ? static_cast<StatRowsBox*>(box)->rows() : QList<StatRow>();
}

QStringList P2PStatsScreen::shownLog() const {
    auto* log = scaffold()->rows()->row(QStringLiteral("stats-log"));
    return log ? static_cast<LogLines*>(log)->lines() : QStringList();
}

// ---- failover ----

namespace {

// The coloured box with the state of the connection. Its property "connected" holds the state last
// applied, which set() compares with the new one.
class FailoverBox final : public QFrame {
public:
    FailoverBox() {
        setObjectName(QStringLiteral("failover-status"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(14, 12, 14, 12);
        col->setSpacing(4);
        // Created without a parent; adding it to the layout makes it a child of this box.
        m_heading = heading(QString());
        m_heading->setObjectName(QStringLiteral("failover-heading"));
        m_line = new QLabel(this);
        m_line->setObjectName(QStringLiteral("failover-line"));
        m_line->setTextFormat(Qt::PlainText);
        m_line->setWordWrap(true);
        col->addWidget(m_heading);
        col->addWidget(m_line);
    }
    void set(const FailoverState& s) {
        // Setting a style sheet makes Qt restyle the box and its labels, so an unchanged state
        // returns early. The property is invalid until the first call, which tells "not set yet"
        // from "not connected".
        if (property("connected").isValid() && property("connected").toBool() == s.connected &&
            m_heading->text() == s.heading && m_line->text() == s.line)
            return;
        setProperty("connected", s.connected);
        // Green while a parent delivers, amber while the engine heals.
        setStyleSheet(s.connected ? QStringLiteral("#failover-status { background: #ECFDF3;"
                                                   " border: 1px solid #22C55E; border-radius: "
                                                   "12px; } QLabel { color: #166534; }")
                                  : QStringLiteral("#failover-status { background: #FFFBEB;"
                                                   " border: 1px solid #F59E0B; border-radius: "
                                                   "12px; } QLabel { color: #92400E; }"));
        m_heading->setText(s.heading);
        m_line->setText(s.line);
    }

private:
    QLabel* m_heading = nullptr;
    QLabel* m_line = nullptr;
};

// The three steps of a reconnection, with the one that led to the present parent in bold. The
// labels are made once and set() changes only their look and text.
class FailoverSteps final : public QWidget {
public:
    FailoverSteps() {
        setObjectName(QStringLiteral("failover-steps"));
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(4, 4, 4, 4);
        col->setSpacing(8);
        for (int i = 1; i <= 3; ++i) {
            auto* label = new QLabel(this);
            // The names count from 1, as failoverStep() does; FailoverScreen::stepLabel() finds
            // the labels by them.
            label->setObjectName(QStringLiteral("failover-step-%1").arg(i));
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            col->addWidget(label);
            m_steps << label;
        }
    }
    void set(const std::optional<QString>& via) {
        const QStringList texts = failoverStepTexts(via);
        const std::optional<int> current = failoverStep(via);
        // Needs one text per label, and failoverStepTexts() returns three whatever the way was.
        for (int i = 0; i < m_steps.size(); ++i) {
            QLabel* label = m_steps[i];
            // List positions start at 0 and steps at 1: "lateral" is step 2 and marks the label at
            // position 1. Without a step the comparison is false for every label.
            const bool now = current == i + 1;
            if (label->text() != texts[i]) label->setText(texts[i]);
            QFont font = kitFont(0, now ? QFont::Bold : QFont::Normal);
            if (label->font() != font) label->setFont(font);
            QPalette ink = label->palette();
            ink.setColor(QPalette::WindowText, Palette::of(now ? Palette::text : Palette::muted));
            label->setPalette(ink);
        }
    }

private:
    QList<QLabel*> m_steps;
};

} // namespace

FailoverScreen::FailoverScreen(LiveSession& session, QWidget* parent)
    : LiveEnginePage(session, QStringLiteral("Reconectare / Failover"), QStringLiteral("failover"),
                     parent) {
    // Called here and not in the base class, so that this class's draw() is the one that runs.
    refresh();
}

void FailoverScreen::draw() {
    const P2PEngine* e = engine();
    if (!e) {
        // Without an engine there is nothing to retry, so the entries and the button both go. The
        // button is made again once an engine is back.
        scaffold()->showEntries({});
        scaffold()->setBottom(nullptr);
        return;
    }
    const FailoverState state = failoverState(*e);
    const std::optional<QString> via = e->via();
    scaffold()->showEntries({
        {QStringLiteral("failover-note"),
         [] { return greyLine(QStringLiteral("switch parent și healing")); }},
        {QStringLiteral("failover-status"), [] { return new FailoverBox; },
         [state](QWidget* w) { static_cast<FailoverBox*>(w)->set(state); }},
        {QStringLiteral("failover-steps"), [] { return new FailoverSteps; },
         [via](QWidget* w) { static_cast<FailoverSteps*>(w)->set(via); }},
    });
    // Created once and then kept across draws. Unlike the statistics page, this one does not ask
    // whether the engine is a source.
    if (!scaffold()->bottom())
        scaffold()->setBottom(new BigButton({.label = QStringLiteral("Retry now"),
                                             .onPressed =
                                                 [this] {
                                                     if (P2PEngine* now = engine())
                                                         now->forceReattach();
                                                 },
                                             .key = QStringLiteral("retry-now")}));
}

QFrame* FailoverScreen::statusBox() const {
    // The cast also accepts null, so the result is null while the box is not shown.
    return qobject_cast<QFrame*>(scaffold()->rows()->row(QStringLiteral("failover-status")));
}

QLabel* FailoverScreen::stepLabel(int step) const {
    // Steps are numbered 1 to 3; any other number finds no label and gives null, as does a page
    // without an engine.
    QWidget* steps = scaffold()->rows()->row(QStringLiteral("failover-steps"));
    return steps ? steps->findChild<QLabel*>(QStringLiteral("failover-step-%1").arg(step))
                 : nullptr;
}

} // namespace quorvane
