/*
 * Shows staged lists of items under a period choice and a search. Each change of year, search text
 * or sub-section ends in rebuild(), which asks the configured builder for stages under the current
 * filter and then updates the tabs, buttons and rows. Widgets are replaced only when the ids or
 * years behind them differ, so the usual rebuild keeps scroll positions and focus. Chosen
 * sub-sections are remembered by stage id, outside the widgets, and so outlive them. Switching a
 * tab needs no rebuild, since every tab is filled each time.
 */
#include "process_page.h"

#include "ui/kit/icons.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>

namespace quorvane {

namespace {

QString key(const QString& prefix, const QString& rest) {
    return prefix + rest;
}

// Formats a colour for a style sheet with a new opacity; the alpha inside argb is ignored. The
// scaled alpha is cut down, not rounded: 0xFF667085 with 0.16 gives 0.16 * 255 = 40.8, so the text
// is "rgba(102,112,133,40)".
QString rgba(quint32 argb, double alpha) {
    const QColor c = QColor::fromRgba(argb);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(int(alpha * 255));
}

} // namespace

// Lays out the fixed parts once: tools, top bar, search field, and two empty boxes that the first
// rebuild fills with the period field and the stages. The config is moved into the member first,
// so everything below reads m_config and not the parameter.
ProcessPage::ProcessPage(Config config, QWidget* parent)
    : QWidget(parent), m_config(std::move(config)) {
    setObjectName(m_config.keyPrefix + QStringLiteral("-page"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* trailing = new QWidget;
    auto* tools = new QHBoxLayout(trailing);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(4);
    m_searchToggle = new QToolButton;
    m_searchToggle->setObjectName(key(m_config.keyPrefix, QStringLiteral("-search-toggle")));
    m_searchToggle->setToolTip(QStringLiteral("Caută"));
    m_searchToggle->setAutoRaise(true);
    m_searchToggle->setIcon(Icons::search(Palette::of(Palette::text)));
    connect(m_searchToggle, &QToolButton::clicked, this, &ProcessPage::toggleSearch);
    tools->addWidget(m_searchToggle);
    // The button and the shortcut exist only with a reload callback. refresh() returns early
    // without one, which is why it may use m_refreshButton unchecked.
    if (m_config.onRefresh) {
        // The desktop's stand-in for pulling the list down: a button and F5.
        m_refreshButton = new QToolButton;
        m_refreshButton->setObjectName(key(m_config.keyPrefix, QStringLiteral("-refresh")));
        m_refreshButton->setToolTip(QStringLiteral("Reîncarcă (F5)"));
        m_refreshButton->setAutoRaise(true);
        m_refreshButton->setText(QStringLiteral("⟳"));
        connect(m_refreshButton, &QToolButton::clicked, this, &ProcessPage::refresh);
        tools->addWidget(m_refreshButton);
        auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
        connect(f5, &QShortcut::activated, this, &ProcessPage::refresh);
    }
    // The maker may return null, and then nothing is added to the tools.
    if (m_config.info) {
        if (QWidget* info = m_config.info()) tools->addWidget(info);
    }
    if (!m_config.menu.empty()) {
        auto* menuButton = new QToolButton;
        menuButton->setObjectName(key(m_config.keyPrefix, QStringLiteral("-menu")));
        menuButton->setToolTip(QStringLiteral("Meniu"));
        menuButton->setAutoRaise(true);
        menuButton->setText(QStringLiteral("⋮"));
        menuButton->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(menuButton);
        for (const ProcessMenuEntry& entry : m_config.menu) {
            QAction* action = menu->addAction(entry.label);
            action->setData(entry.value);
            // The entry's value is copied into the handler, while onMenu is looked up at the
            // moment of the click, so a menu without a callback just does nothing.
            connect(action, &QAction::triggered, this, [this, value = entry.value] {
                if (m_config.onMenu) m_config.onMenu(value);
            });
        }
        menuButton->setMenu(menu);
        tools->addWidget(menuButton);
    }

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new TopBar({.title = m_config.title,
                                  .showBack = true,
                                  .showHome = true,
                                  .groupId = m_config.groupId,
                                  .trailing = trailing}));
    m_search = new QLineEdit;
    m_search->setObjectName(key(m_config.keyPrefix, QStringLiteral("-search")));
    m_search->setPlaceholderText(m_config.searchHint);
    m_search->setClearButtonEnabled(true);
    m_search->hide();
    // Every edit of the text filters at once; there is no separate search step.
    connect(m_search, &QLineEdit::textChanged, this, [this] { rebuild(); });
    // Escape in the open search closes it, before it would take the page back.
    auto* closeSearch = new QShortcut(QKeySequence(Qt::Key_Escape), m_search);
    // Limited to the field itself, so Escape is taken only while the search has the focus and
    // keeps its usual meaning elsewhere on the page.
    closeSearch->setContext(Qt::WidgetShortcut);
    connect(closeSearch, &QShortcut::activated, this, [this] {
        if (m_searchOpen) toggleSearch();
    });
    layout->addWidget(m_search);
    m_periodBox = new QVBoxLayout;
    m_periodBox->setContentsMargins(12, 0, 12, 0);
    layout->addLayout(m_periodBox);
    m_stagesBox = new QVBoxLayout;
    m_stagesBox->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_stagesBox, 1);
    page->addWidget(new PhoneBody({.child = column, .maxWidth = 520}), 1);

    // Must stay last: it calls the stages builder and adds widgets to m_periodBox and m_stagesBox,
    // which have to exist by then.
    rebuild();
}

// Gathers the choices the builder must respect. No year means the last 12 months, and the query is
// empty while the search is closed. Without a set clock the filter keeps its own default for the
// instant.
ProcessFilter ProcessPage::filter() const {
    ProcessFilter f;
    f.year = m_year;
    f.query = m_searchOpen ? m_search->text() : QString();
    if (m_clock) f.now = m_clock();
    return f;
}

// The rebuild compares the new list with the one the period field was made from, and replaces the
// field if they differ.
void ProcessPage::setYears(std::vector<int> years) {
    m_config.years = std::move(years);
    rebuild();
}

// Starts the reload and returns at once; the rest runs when the reload completes. It does not
// rebuild the page itself: new data arrives through setYears() or rebuild() from the screen.
void ProcessPage::refresh() {
    if (m_refreshing || !m_config.onRefresh) return;
    m_refreshing = true;
    m_refreshButton->setEnabled(false);
    // The coroutine outlives this call and perhaps the page. So the lambda captures nothing and
    // takes the guarded pointer and a copy of the callback as parameters, which live in the
    // coroutine's own frame. A capture would be gone once this statement ends.
    [](QPointer<ProcessPage> self, std::function<QCoro::Task<>()> reload) -> QCoro::Task<> {
        try {
            co_await reload();
        } catch (...) {
            // The screen's own loading step tells its failures.
        }
        // The page may have been closed during the wait; its members can be touched only after
        // this check. A failed reload gets here too, so the button is enabled again either way.
        if (!self) co_return;
        self->m_refreshing = false;
        self->m_refreshButton->setEnabled(true);
    }(QPointer<ProcessPage>(this), m_config.onRefresh);
}

void ProcessPage::toggleSearch() {
    m_searchOpen = !m_searchOpen;
    const QColor ink = Palette::of(Palette::text);
    m_searchToggle->setIcon(m_searchOpen ? Icons::close(ink) : Icons::search(ink));
    {
        // Clearing would otherwise emit textChanged and rebuild once here and again at the end of
        // the method.
        const QSignalBlocker quiet(m_search);
        m_search->clear();
    }
    m_search->setVisible(m_searchOpen);
    if (m_searchOpen) m_search->setFocus();
    rebuild();
}

// Makes the period field, or leaves it alone while the list of years is the same as the one it was
// built from. With years 2024 and 2023 the indexes are 0 for the last 12 months, 1 for 2024 and 2
// for 2023.
void ProcessPage::makePeriod() {
    const int count = int(m_config.years.size());
    if (m_period && m_periodList == m_config.years) return;
    // Keyed by the number of years: a longer list makes the field afresh.
    if (m_period) {
        // Taking the parent away removes the old field from the layout at once; the deletion
        // itself waits for the event loop.
        m_period->setParent(nullptr);
        m_period->deleteLater();
    }
    m_periodList = m_config.years;
    auto* combo = new QComboBox;
    combo->setObjectName(key(m_config.keyPrefix, QStringLiteral("-period-%1").arg(count)));
    combo->setAccessibleName(QStringLiteral("Perioada"));
    combo->setToolTip(QStringLiteral("Perioada"));
    combo->addItem(QStringLiteral("Ultimele 12 luni"));
    for (int y : m_config.years)
        combo->addItem(QString::number(y), y);
    // A chosen year is found again by its value, since its index can move: 2023 goes from index 2
    // to 3 when 2025 is added in front. findData gives -1 for a year no longer listed.
    int at = 0;
    if (m_year) at = combo->findData(*m_year);
    if (at < 0) {
        // The chosen year left the list: back to the last 12 months.
        m_year.reset();
        at = 0;
    }
    combo->setCurrentIndex(at);
    // activated comes only from the user's choice, so setting the index in code does not start
    // another rebuild.
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        const QVariant y = combo->itemData(index);
        // The first entry carries no data, so its invalid variant turns into "no year".
        m_year = y.isValid() ? std::optional<int>(y.toInt()) : std::nullopt;
        rebuild();
    });
    m_period = combo;
    m_periodBox->addWidget(combo);
}

void ProcessPage::rebuild() {
    // Tabs, buttons and keyed rows stay; a row made again gives the focus
    // back to its control of the same name.
    keepingFocus(this, [this] { remake(); });
}

// The order matters: the period field comes first because it may drop a year that left the list,
// and the filter given to the builder must already reflect that.
void ProcessPage::remake() {
    makePeriod();
    if (m_year && m_period && m_period->findData(*m_year) < 0) {
        m_year.reset();
        m_period->setCurrentIndex(0);
    }
    std::vector<ProcessStage> stages;
    if (m_config.stages) stages = m_config.stages(filter());

    QStringList ids;
    for (const ProcessStage& stage : stages)
        ids << stage.id;
    // Other tabs than before (not in the screens' usual life): made afresh.
    if (!m_stagesView || ids != m_stageIds) makeStages(stages);
    // Keeps m_tab a valid index when there are fewer stages than before; the first tab takes over.
    if (m_tab >= int(stages.size())) m_tab = 0;
    for (int i = 0; i < int(stages.size()); ++i) {
        QPushButton* tab = m_tabs[std::size_t(i)];
        tab->setText(stages[std::size_t(i)].label);
        tab->setChecked(i == m_tab);
        // Hidden tabs are filled as well, which lets a tab click merely switch the stack.
        showStage(*m_views[std::size_t(i)], stages[std::size_t(i)]);
    }
    if (!stages.empty()) m_stack->setCurrentIndex(m_tab);
}

// Replaces the whole tab area and records the stage ids it was made for. m_tabs, m_views and
// m_stageIds are filled in the same loop and share one index, which remake() relies on. The texts
// and rows come afterwards from showStage().
void ProcessPage::makeStages(const std::vector<ProcessStage>& stages) {
    if (m_stagesView) {
        m_stagesView->hide();
        m_stagesView->setParent(nullptr);
        m_stagesView->deleteLater();
    }
    m_tabs.clear();
    // Frees only the bookkeeping; the widgets belong to the old view and go with it. Scroll
    // positions are lost here, but the choices in m_chosenSub stay.
    m_views.clear();
    m_stageIds.clear();
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* tabs = new QWidget;
    tabs->setObjectName(key(m_config.keyPrefix, QStringLiteral("-tabs")));
    auto* tabRow = new QHBoxLayout(tabs);
    tabRow->setContentsMargins(12, 0, 12, 0);
    tabRow->setSpacing(4);
    auto* stack = new QStackedWidget;
    auto* group = new QButtonGroup(tabs);
    for (int i = 0; i < int(stages.size()); ++i) {
        const ProcessStage& stage = stages[std::size_t(i)];
        m_stageIds << stage.id;
        auto* tab = new QPushButton(stage.label);
        tab->setObjectName(key(m_config.keyPrefix, QStringLiteral("-tab-") + stage.id));
        tab->setCheckable(true);
        tab->setFlat(true);
        group->addButton(tab, i);
        tabRow->addWidget(tab, 1);
        m_tabs.push_back(tab);

        auto stageView = std::make_unique<StageView>();
        stageView->view = new QWidget;
        stageView->view->setObjectName(
            key(m_config.keyPrefix, QStringLiteral("-stage-") + stage.id));
        stageView->layout = new QVBoxLayout(stageView->view);
        stageView->layout->setContentsMargins(12, 0, 12, 0);
        stageView->layout->setSpacing(8);
        stageView->scroll = new QScrollArea;
        stageView->scroll->setFrameShape(QFrame::NoFrame);
        stageView->scroll->setWidgetResizable(true);
        auto* body = new QWidget;
        auto* list = new QVBoxLayout(body);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(8);
        stageView->rows = new KeyedRows(8);
        list->addWidget(stageView->rows);
        list->addStretch(1);
        stageView->scroll->setWidget(body);
        stageView->layout->addWidget(stageView->scroll, 1);
        stack->addWidget(stageView->view);
        m_views.push_back(std::move(stageView));
    }
    // Fires on a click, not on setChecked(), and remembers the tab so that later rebuilds return
    // to it.
    connect(group, &QButtonGroup::idClicked, this, [this, stack](int i) {
        m_tab = i;
        stack->setCurrentIndex(i);
    });
    layout->addWidget(tabs);
    layout->addWidget(stack, 1);
    m_stack = stack;
    m_stagesView = view;
    m_stagesBox->addWidget(view, 1);
}

// Makes one stage's sub-section buttons afresh, without text or colour, which showStage() sets
// right after. subIds and subButtons follow the order of stage.subs, so one index serves all
// three.
void ProcessPage::makeButtons(StageView& view, const ProcessStage& stage) {
    if (view.buttons) {
        view.buttons->hide();
        view.buttons->setParent(nullptr);
        // A rebuild can start from a click on one of these very buttons, so they must not be
        // destroyed until that click has been handled.
        view.buttons->deleteLater();
    }
    view.subIds.clear();
    view.subButtons.clear();
    view.buttons = new QWidget;
    auto* layout = new QVBoxLayout(view.buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QHBoxLayout* row = nullptr;
    for (std::size_t i = 0; i < stage.subs.size(); ++i) {
        const ProcessSub& sub = stage.subs[i];
        // Three buttons to a row: seven sub-sections give rows of 3, 3 and 1, and the equal
        // stretch lets the last one fill its row.
        if (i % 3 == 0) {
            row = new QHBoxLayout;
            row->setSpacing(8);
            layout->addLayout(row);
        }
        auto* button = new QPushButton;
        button->setObjectName(key(m_config.keyPrefix,
                                  QStringLiteral("-sub-") + stage.id + QLatin1Char('-') + sub.id));
        button->setCheckable(true);
        // The ids are copied because the stage data lives only as long as one remake().
        connect(button, &QPushButton::clicked, this, [this, stageId = stage.id, subId = sub.id] {
            m_chosenSub.insert(stageId, subId);
            rebuild();
        });
        row->addWidget(button, 1);
        view.subIds << sub.id;
        view.subButtons.push_back(button);
    }
    // Index 0 keeps the buttons above the scroll area, also when they replace earlier ones.
    view.layout->insertWidget(0, view.buttons);
}

// Brings one tab up to date: buttons first, then the chosen sub-section, its rows and its scroll
// position.
void ProcessPage::showStage(StageView& view, const ProcessStage& stage) {
    QStringList subIds;
    for (const ProcessSub& sub : stage.subs)
        subIds << sub.id;
    if (!view.buttons || subIds != view.subIds) makeButtons(view, stage);
    view.scroll->setVisible(!stage.subs.empty());
    if (stage.subs.empty()) {
        view.rows->show({});
        view.shownSub.clear();
        return;
    }

    // Without a choice, or when the chosen id is not in this stage now, the first sub-section
    // shows. The stored choice is left alone, so it applies again if that id comes back.
    std::size_t selected = 0;
    const auto chosen = m_chosenSub.constFind(stage.id);
    if (chosen != m_chosenSub.constEnd()) {
        for (std::size_t i = 0; i < stage.subs.size(); ++i)
            if (stage.subs[i].id == *chosen) {
                selected = i;
                break;
            }
    }
    for (std::size_t i = 0; i < stage.subs.size(); ++i) {
        const ProcessSub& sub = stage.subs[i];
        const bool on = i == selected;
        QPushButton* button = view.subButtons[i];
        button->setText(sub.label + QLatin1Char('\n') + QString::number(qint64(sub.items.size())));
        // A click toggles a checkable button by itself, so pressing the selected one would uncheck
        // it; this sets it back.
        button->setChecked(on);
        const QString color = QColor::fromRgba(sub.color).name();
        button->setStyleSheet(
            on ? QStringLiteral("QPushButton{background:%1;border:2px solid %2;border-radius:10px;"
                                "color:%2;padding:6px;font-weight:600;}")
                     .arg(rgba(sub.color, 0.16), color)
               : QStringLiteral("QPushButton{background:white;border:1px solid #E2E5EA;"
                                "border-radius:10px;color:#667085;padding:6px;}"));
    }

    // Each sub-section keeps its own scroll position while another one shows.
    const ProcessSub& sub = stage.subs[selected];
    // Read before the rows change, since other content can alter the bar's range and value.
    // Leaving "a" at 240 for a new "b" stores 240 under "a", and take("b") gives 0. Going back
    // stores b's value and takes 240 out for "a".
    const int now = view.scroll->verticalScrollBar()->value();
    if (!view.shownSub.isEmpty() && view.shownSub != sub.id)
        view.scrolled.insert(view.shownSub, now);
    const int keep = view.shownSub == sub.id ? now : view.scrolled.take(sub.id);
    view.scroll->setObjectName(
        key(m_config.keyPrefix, QStringLiteral("-list-") + stage.id + QLatin1Char('-') + sub.id));
    std::vector<KeyedRows::Part> parts;
    if (sub.items.empty())
        parts.push_back({QStringLiteral("empty"), [this] {
                             auto* none =
                                 new QLabel(QStringLiteral("Nimic aici în perioada aleasă."));
                             none->setObjectName(key(m_config.keyPrefix, QStringLiteral("-empty")));
                             none->setAlignment(Qt::AlignCenter);
                             QPalette pal = none->palette();
                             pal.setColor(QPalette::WindowText, Palette::of(Palette::muted));
                             none->setPalette(pal);
                             return none;
                         }});
    for (const ProcessRow& row : sub.items) {
        if (!row.make) continue;
        // The counter never goes back, so a row without a key gets a name such as "#7" that no
        // earlier rebuild used, and therefore a new widget. The "row|" prefix keeps a row whose
        // key is "empty" apart from the notice above.
        const QString rowKey =
            row.key.isEmpty() ? QStringLiteral("#") + QString::number(++m_unkeyed) : row.key;
        parts.push_back({QStringLiteral("row|") + rowKey, [make = row.make] {
                             // A row with nothing to show takes no room.
                             QWidget* w = make();
                             if (!w) {
                                 w = new QWidget;
                                 w->hide();
                             }
                             return w;
                         }});
    }
    view.rows->show(parts);
    // A sub-section without a stored position starts at the top instead of inheriting the value of
    // the one shown before it.
    if (view.shownSub != sub.id && keep <= 0) view.scroll->verticalScrollBar()->setValue(0);
    view.shownSub = sub.id;
    restoreScroll(view.scroll, keep);
}

} // namespace quorvane
