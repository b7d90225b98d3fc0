/*
 * Shows a day or a week of calendar items under a toolbar, with a floating button for scheduling.
 * The chosen day, the span and the loader's state drive everything: show changes the first two,
 * load fetches the period, takeItems turns the reply into entries, and sync redraws the widgets
 * from the result. The widgets hold no state of their own that matters, so a change to the state
 * must be followed by sync. build has to run before the first sync, which writes to the widgets it
 * creates.
 */
#include "calendar_page.h"

#include "cal_date_picker.h"
#include "cal_icon.h"
#include "cal_item_sheet.h"
#include "core/session.h"
#include "features/calendar/calendar_api.h"
#include "features/calendar/calendar_style.h"
#include "features/calendar/programare.h"
#include "features/groups/groups_service.h"
#include "features/help/screens/doc_info_button.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/page_history.h"
#include "ui/router/placeholder_screen.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Compared with the width of the window, not of the page, to choose the wide form of the title.
constexpr int kWideFrom = 560;

// The floating button that schedules: an indigo pill with a plus and its label.
class NewButton final : public QPushButton {
public:
    explicit NewButton(QWidget* parent) : QPushButton(QStringLiteral("Programează"), parent) {
        setObjectName(QStringLiteral("cal-new"));
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setBold(true);
        setFont(f);
        // Measured after the bold font is set, since bold text is wider. A text 100 pixels wide
        // gives a button of 164; paintEvent then has 108 pixels for the text from x 42, which
        // leaves 14 free at the right.
        const int textWidth = fontMetrics().horizontalAdvance(text());
        setFixedSize(textWidth + 64, 48);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QColor fill = Palette::of(Palette::indigo);
        if (isDown()) fill = fill.darker(115);
        p.setBrush(fill);
        // The one pixel inset keeps the smoothed edge of the pill inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
        paintPlus(p, QRectF(14, 12, 24, 24), Qt::white);
        p.setPen(Qt::white);
        p.setFont(font());
        p.drawText(QRectF(42, 0, width() - 56, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

QToolButton* chevron(const QIcon& icon, const QString& tip, const QString& key, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    b->setIcon(icon);
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setFixedSize(36, 36);
    return b;
}

// Checkable only; that exactly one segment stays checked comes from the exclusive group in
// buildToolbar.
QToolButton* segment(const QString& label, const QString& key, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    b->setText(label);
    b->setCheckable(true);
    b->setAutoRaise(false);
    b->setFixedHeight(30);
    b->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid #D0D5DD; padding: 0 10px; background: white; }"
        "QToolButton:checked { background: #E0E7FF; color: #3730A3; font-weight: bold; }"));
    return b;
}

} // namespace

// The entries start as an empty list rather than a null pointer, so sync can hand them to a view
// before anything has loaded.
CalendarPage::CalendarPage(Args args, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_args(std::move(args)),
      m_entries(std::make_shared<const std::vector<CalEntry>>()) {
    setObjectName(QStringLiteral("calendar"));
    m_day = midnightOf(now());
    build();
    if (m_args.groups)
        connect(m_args.groups, &GroupsService::changed, this, &CalendarPage::syncTitle);
    // A session change can alter who may schedule, so the whole page is synced; a change of groups
    // affects only the title.
    if (m_args.session) connect(m_args.session, &Session::changed, this, &CalendarPage::sync);
    sync();
    load();
}

CalendarPage::~CalendarPage() = default;

// A clock passed in the arguments replaces the system's, so "today" can be fixed from outside.
QDateTime CalendarPage::now() const {
    return m_args.now ? m_args.now() : QDateTime::currentDateTime();
}

// Only the period shown is moved to the start of the week. m_day keeps the chosen day, so
// switching from the week back to a single day lands on it again.
QDateTime CalendarPage::first() const {
    return m_days == 7 ? weekStart(m_day) : m_day;
}

// Without a group the title is plain; with one it carries the group's name, or a general text
// while the group is not found. syncTitle asks again whenever the groups change.
QString CalendarPage::pageTitle(const std::optional<QString>& group, const GroupsService* groups) {
    if (!group) return QStringLiteral("Calendar");
    if (groups)
        if (const auto found = groups->byId(*group)) return "Calendar · " + found->group.name;
    return QStringLiteral("Calendarul grupului");
}

void CalendarPage::build() {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Palette::of(Palette::white));
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* info = new DocInfoButton(QStringLiteral("Calendarul"), QStringLiteral("evenimente"),
                                   {QStringLiteral("Calendarul"), QStringLiteral("Programările")});
    m_bar = new TopBar({.title = pageTitle(m_args.group, m_args.groups),
                        .showBack = true,
                        .showHome = true,
                        .groupId = m_args.group,
                        .trailing = info},
                       this);
    layout->addWidget(m_bar);
    layout->addWidget(buildToolbar());

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("cal-progress"));
    // An empty range makes the bar a busy indicator without a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(2);
    // Takes the bar's place when nothing loads. Both are 2 pixels high and sync shows exactly one
    // of them, so the body below does not jump.
    m_progressGap = new QWidget(this);
    m_progressGap->setFixedHeight(2);
    layout->addWidget(m_progress);
    layout->addWidget(m_progressGap);

    m_body = new QStackedWidget(this);
    m_errorLabel = new QLabel(m_body);
    m_errorLabel->setObjectName(QStringLiteral("cal-error"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_errorLabel->setContentsMargins(12, 12, 12, 12);
    QPalette errPal = m_errorLabel->palette();
    errPal.setColor(QPalette::WindowText, Palette::of(Palette::red));
    m_errorLabel->setPalette(errPal);
    m_body->addWidget(m_errorLabel);
    layout->addWidget(m_body, 1);

    // Kept out of the layout so that it floats over the body; placeNewButton positions it.
    m_new = new NewButton(this);
    connect(m_new, &QPushButton::clicked, this, [this] { schedule(); });
}

QWidget* CalendarPage::buildToolbar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("cal-toolbar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(4);

    const QColor ink = Palette::of(Palette::text);
    QToolButton* prev =
        chevron(Icons::chevronLeft(ink), QStringLiteral("Înapoi"), QStringLiteral("cal-prev"), bar);
    // Steps by the span shown: in the week view the 12th leads to the 5th, in the day view to the
    // 11th.
    connect(prev, &QToolButton::clicked, this, [this] { show(addDays(m_day, -m_days), m_days); });
    row->addWidget(prev);

    m_title = new QPushButton(bar);
    m_title->setObjectName(QStringLiteral("cal-title"));
    m_title->setFlat(true);
    // The title's text does not count towards the toolbar's width, so a long one cannot push the
    // other buttons out; sync shortens it to the room it gets.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_title->setMinimumWidth(40);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    connect(m_title, &QPushButton::clicked, this, &CalendarPage::pick);
    row->addWidget(m_title, 1);

    QToolButton* next = chevron(Icons::chevronRight(ink), QStringLiteral("Înainte"),
                                QStringLiteral("cal-next"), bar);
    connect(next, &QToolButton::clicked, this, [this] { show(addDays(m_day, m_days), m_days); });
    row->addWidget(next);

    auto* today = new QPushButton(QStringLiteral("Azi"), bar);
    today->setObjectName(QStringLiteral("cal-today"));
    today->setFlat(true);
    connect(today, &QPushButton::clicked, this, [this] { show(midnightOf(now()), m_days); });
    row->addWidget(today);

    auto* selector = new QWidget(bar);
    selector->setObjectName(QStringLiteral("cal-days"));
    auto* segments = new QHBoxLayout(selector);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    m_dayButton = segment(QStringLiteral("Zi"), QStringLiteral("cal-days-1"), selector);
    m_weekButton = segment(QStringLiteral("7 zile"), QStringLiteral("cal-days-7"), selector);
    auto* group = new QButtonGroup(selector);
    group->setExclusive(true);
    // The ids are the day counts themselves, which the click handler below passes straight to
    // show.
    group->addButton(m_dayButton, 1);
    group->addButton(m_weekButton, 7);
    segments->addWidget(m_dayButton);
    segments->addWidget(m_weekButton);
    // idClicked follows clicks and not setChecked, so sync can set the segments without starting
    // another load.
    connect(group, &QButtonGroup::idClicked, this, [this](int n) { show(m_day, n); });
    row->addWidget(selector);
    return bar;
}

// The one way to change the period. The time of day is dropped, and any span other than 1 becomes
// 7, the only two that sync and first handle.
void CalendarPage::show(const QDateTime& day, int n) {
    m_day = midnightOf(day);
    m_days = n == 1 ? 1 : 7;
    sync();
    load();
}

void CalendarPage::refreshOnReturn() {
    load();
}

QCoro::Task<> CalendarPage::load() {
    m_loading = true;
    // The period asked for shows while it loads, not the last one's failure.
    m_loader.error.reset();
    // Without a session there is nothing to ask; the page stops loading and keeps the entries it
    // has.
    if (!m_args.session) {
        m_loading = false;
        sync();
        co_return;
    }
    sync();
    // The bounds are copied before the wait, so moving to another period meanwhile does not change
    // this request.
    const QDateTime from = first();
    const QDateTime to = addDays(from, m_days);
    const std::optional<QString> group = m_args.group;
    // The number this load is about to take, so no wait may come between this line and the load
    // below. With started() at 3 it is 4; if another load has raised the count to 5 when the reply
    // arrives, latest returns false for the older one.
    const int newest = m_loader.started() + 1;
    // Named apart from the wait: g++ 12 mishandles temporaries inside co_await.
    ScreenLoader<Calendar>::Call call = [this, from, to, group]() -> QCoro::Task<Calendar> {
        // The api object is a local of the coroutine, so it lives until the reply has come.
        CalendarApi api(m_args.session->api());
        co_return co_await api.get(from, to, group);
    };
    ScreenLoader<Calendar>::Accept latest = [this, newest](Calendar&) {
        return newest == m_loader.started();
    };
    co_await m_loader.load(std::move(call), std::move(latest));
}

std::optional<QString> CalendarPage::error() const {
    if (!m_loader.error) return std::nullopt;
    return QStringLiteral("Nu s-a putut citi calendarul: ") + *m_loader.error;
}

void CalendarPage::takeItems() {
    m_loading = false;
    // A failed load leaves m_entries untouched; sync then shows the error in place of the view.
    if (m_loader.error || !m_loader.value) {
        sync();
        return;
    }
    // Always a new list, never a change to the old one, which a view may still share.
    auto entries = std::make_shared<std::vector<CalEntry>>();
    entries->reserve(m_loader.value->items.size());
    for (const CalItem& item : m_loader.value->items) {
        try {
            entries->emplace_back(item);
        } catch (const CalTimeError& e) {
            // One unreadable item is left out; the rest of the period shows.
            qWarning().noquote() << "[calendar] element sărit" << item.ref << e.text();
        }
    }
    m_entries = std::move(entries);
    sync();
}

// Needs a signed-in user who is not a guest and who holds the calendar.new right; sync hides the
// button otherwise.
bool CalendarPage::maySchedule() const {
    if (!m_args.session || !m_args.session->user()) return false;
    const User& user = *m_args.session->user();
    return !user.guest && user.can(QStringLiteral("calendar.new"));
}

void CalendarPage::syncTitle() {
    m_bar->setTitle(pageTitle(m_args.group, m_args.groups));
}

// Can be called at any time after build, and repeatedly: it reads the state and starts no load.
void CalendarPage::sync() {
    syncTitle();
    const QDateTime firstDay = first();
    m_titleText = calTitle(firstDay, m_days, window()->width() >= kWideFrom);
    // Leaves 16 pixels of the button free around the text: a width of 200 gives 184. The floor of
    // 20 covers a button that is still very narrow.
    m_title->setText(m_title->fontMetrics().elidedText(m_titleText, Qt::ElideRight,
                                                       qMax(20, m_title->width() - 16)));
    m_title->setToolTip(m_titleText);
    m_dayButton->setChecked(m_days == 1);
    m_weekButton->setChecked(m_days == 7);
    m_progress->setVisible(m_loading);
    m_progressGap->setVisible(!m_loading);

    // An error only covers the view, which stays in the stack and is used again if the period is
    // still the same afterwards.
    if (const auto failed = error()) {
        m_errorLabel->setText(*failed);
        m_body->setCurrentWidget(m_errorLabel);
    } else {
        // Built from the first day shown, such as 2025-03-10T00:00:00-7, so picking another day of
        // the same week keeps the view and only renews its data.
        const QString key = firstDay.toString(Qt::ISODate) + "-" + QString::number(m_days);
        if (!m_view || key != m_viewKey) {
            // A fresh view for each period; the old one may be the sender of
            // the tap that brought us here, so it goes once the event is done.
            if (m_view) {
                m_body->removeWidget(m_view);
                m_view->hide();
                m_view->deleteLater();
            }
            // The callbacks are stored in the view, so they reach the page through a guarded
            // pointer.
            QPointer<CalendarPage> self(this);
            m_view = new CalendarView({.first = firstDay,
                                       .days = m_days,
                                       .entries = m_entries,
                                       .now = now(),
                                       .onItem =
                                           [self](const CalItem& item) {
                                               if (self) showCalItem(self, item);
                                           },
                                       .onDay =
                                           [self](const QDateTime& d) {
                                               if (self) self->show(d, 1);
                                           }},
                                      m_body);
            m_viewKey = key;
            m_body->addWidget(m_view);
        } else {
            m_view->setData(m_entries, now());
        }
        m_body->setCurrentWidget(m_view);
    }
    m_new->setVisible(maySchedule());
    placeNewButton();
}

void CalendarPage::placeNewButton() {
    // Keeps 16 pixels from the right and bottom edges: on a page of 400 by 700, a button of 164 by
    // 48 goes to (220, 636).
    m_new->move(width() - m_new->width() - 16, height() - m_new->height() - 16);
    m_new->raise();
}

// The title's form and shortening and the button's place all depend on the size.
void CalendarPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    sync();
}

void CalendarPage::pick() {
    // Closes an earlier picker first, so that two are not open together.
    if (m_picker) m_picker->close();
    auto* picker = new CalDatePicker(m_day.date(), this);
    m_picker = picker;
    QPointer<CalendarPage> self(this);
    connect(picker, &CalDatePicker::picked, this, [self](QDate date) {
        if (self) self->show(QDateTime(date, QTime(0, 0)), self->m_days);
    });
    // The size must be settled before the picker's width is used for centring below.
    picker->adjustSize();
    const QPoint below = m_title->mapToGlobal(QPoint(0, m_title->height()));
    // Centred under the title: with the title at x 100 and 200 wide, a picker of 260 starts at 70.
    picker->move(below.x() + (m_title->width() - picker->width()) / 2, below.y());
    picker->show();
}

// Opens the form page, waits until it closes and reloads only if it returned an appointment.
QCoro::Task<> CalendarPage::schedule() {
    QPointer<CalendarPage> self(this);
    // The appointment form lives in its own page; until it is there, its
    // place shows.
    auto* form = new PlaceholderScreen(QStringLiteral("Programare nouă"));
    PushResult closed = pushPage(this, form);
    const std::any value = co_await closed;
    // The page may have been destroyed while the form was open, so no member is touched before
    // this check.
    if (!self) co_return;
    // The pointer form of any_cast gives null for an empty result or another type instead of
    // throwing, so leaving the form without an appointment ends here quietly.
    if (std::any_cast<Programare>(&value) == nullptr) co_return;
    showToast(self, QStringLiteral("Programat; invitații au primit vestea"));
    self->load();
}

} // namespace quorvane
