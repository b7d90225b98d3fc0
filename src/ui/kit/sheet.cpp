/*
 * Shows a modal panel at the bottom of a window and hands its outcome to a waiting coroutine.
 * openSheet creates a SheetResult, has the content built, makes a Sheet as a child of the window
 * and suspends until the result emits done. Escape, a press beside the panel and close() lead to
 * Sheet::finish, which passes the value on, hides the sheet and schedules its deletion. The
 * coroutine owns the result while the window owns the sheet, so the sheet holds the result through
 * a QPointer, and its destructor reports an empty outcome if none was reported before.
 */
#include "sheet.h"

#include "sheet_safe.h"
#include "theme.h"

#include <QApplication>
#include <QCoroSignal>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quorvane {

// The outcome of one sheet, kept apart from the sheet's widget so the waiting
// coroutine is resumed even when the window takes the sheet down with it.
class SheetResult final : public QObject {
    Q_OBJECT
public:
    // The first call wins: a later one can neither replace the value nor emit done again.
    void finish(std::optional<std::any> value) {
        if (m_finished) return;
        m_finished = true;
        // Emplaced rather than assigned: assigning an empty optional<any>
        // trips a false uninitialised-read warning in the optimised build.
        if (value) m_value.emplace(std::move(*value));
        // Resumed from the event loop, never from inside the sheet's own handlers.
        QMetaObject::invokeMethod(this, &SheetResult::done, Qt::QueuedConnection);
    }
    // Moves the value out, so it is good for one call; openSheet makes it after done.
    std::optional<std::any> take() { return std::move(m_value); }

signals:
    void done();

private:
    bool m_finished = false;
    std::optional<std::any> m_value;
};

namespace {

constexpr int panelMaxWidth = 560;
constexpr int panelRadius = 20;
constexpr int topGap = 28;

// The white panel with rounded top corners.
class SheetPanel final : public QWidget {
public:
    explicit SheetPanel(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("sheet-panel"));
        setAttribute(Qt::WA_StyledBackground, false);
    }
    bool handle = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        QPainterPath path;
        // The path runs one pixel past the bottom, where the widget clips it, so only the top
        // corners are round.
        path.moveTo(r.left(), r.bottom() + 1);
        path.lineTo(r.left(), r.top() + panelRadius);
        path.quadTo(r.left(), r.top(), r.left() + panelRadius, r.top());
        path.lineTo(r.right() - panelRadius, r.top());
        path.quadTo(r.right(), r.top(), r.right(), r.top() + panelRadius);
        path.lineTo(r.right(), r.bottom() + 1);
        path.closeSubpath();
        p.fillPath(path, Palette::of(Palette::white));
        if (handle) {
            p.setPen(Qt::NoPen);
            p.setBrush(Palette::of(Palette::border));
            p.drawRoundedRect(QRectF(r.center().x() - 18, 8, 36, 4), 2, 2);
        }
    }
};

} // namespace

Sheet::Sheet(QWidget* window, QWidget* opener, QWidget* content, Options options,
             SheetResult* result)
    : QWidget(window), m_content(content), m_options(options), m_result(result) {
    // Records the opener and its holders below the window, so opener() can fall back to an outer
    // one. Opened from the window itself, the list stays empty and opener() returns null.
    for (QWidget* w = opener; w && w != window; w = w->parentWidget())
        m_openedFrom << QPointer<QWidget>(w);
    setObjectName(QStringLiteral("sheet"));
    setFocusPolicy(Qt::StrongFocus);
    // Read before setFocus below moves the focus into the sheet; finish gives it back.
    m_focusBefore = QApplication::focusWidget();

    auto* panel = new SheetPanel(this);
    panel->handle = m_options.showDragHandle.value_or(false);
    m_panel = panel;
    auto* column = new QVBoxLayout(panel);
    // The handle is painted from y 8 to 12, so a top margin of 20 leaves 8 pixels under it.
    column->setContentsMargins(0, panel->handle ? 20 : 14, 0, 12);
    column->setSpacing(0);

    auto* scroll = new QScrollArea(panel);
    scroll->setObjectName(QStringLiteral("sheet-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    // The panel is white through and through, whatever the page's colour.
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Palette::of(Palette::white));
    white.setColor(QPalette::Base, Palette::of(Palette::white));
    panel->setPalette(white);
    auto* safe = new SheetSafe(content);
    scroll->setWidget(safe);
    safe->setAutoFillBackground(false);
    column->addWidget(scroll);
    // A LayoutRequest on this frame tells that the content's size needs may have changed;
    // eventFilter then fits the panel again.
    safe->installEventFilter(this);

    window->installEventFilter(this);
    setGeometry(window->rect());
    layoutPanel();
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
}

Sheet::~Sheet() {
    if (!m_finished && m_result) m_result->finish(std::nullopt);
}

QWidget* Sheet::opener() const {
    for (const QPointer<QWidget>& w : m_openedFrom)
        if (w) return w;
    return nullptr;
}

Sheet* Sheet::of(const QWidget* inside) {
    for (const QWidget* w = inside; w; w = w->parentWidget())
        if (auto* sheet = qobject_cast<Sheet*>(const_cast<QWidget*>(w))) return sheet;
    return nullptr;
}

QList<Sheet*> Sheet::openOver(const QWidget* window) {
    QList<Sheet*> out;
    if (!window) return out;
    for (Sheet* s : window->window()->findChildren<Sheet*>(Qt::FindDirectChildrenOnly))
        if (!s->m_finished) out << s;
    return out;
}

// The flag is set first so that a nested call returns at once and the destructor does not report
// again. Deletion is deferred because this can run inside the sheet's own mouse and key handlers,
// which go on using the sheet.
void Sheet::finish(std::optional<std::any> value) {
    if (m_finished) return;
    m_finished = true;
    if (m_result) m_result->finish(std::move(value));
    hide();
    if (m_focusBefore) m_focusBefore->setFocus(Qt::OtherFocusReason);
    deleteLater();
}

void Sheet::close(std::any value) {
    finish(std::move(value));
}

// Only this path asks the guard; close() goes straight to finish. A sheet that has already
// finished counts as closed.
bool Sheet::dismiss() {
    if (m_finished) return true;
    if (m_mayDismiss && !m_mayDismiss()) return false;
    finish(std::nullopt);
    return true;
}

void Sheet::layoutPanel() {
    QWidget* window = parentWidget();
    if (!window) return;
    const QRect area = window->rect();
    const int width = qMin(panelMaxWidth, area.width());
    auto* scroll = m_panel->findChild<QScrollArea*>(QStringLiteral("sheet-scroll"));
    QWidget* inner = scroll ? scroll->widget() : nullptr;
    int wanted = 0;
    if (inner) {
        // The panel has no side margins, so the content is measured at the full panel width.
        wanted =
            inner->hasHeightForWidth() ? inner->heightForWidth(width) : inner->sizeHint().height();
    }
    const QMargins m = m_panel->layout()->contentsMargins();
    wanted += m.top() + m.bottom();
    // In an 800 by 600 window the panel is 560 wide at x 120. Content 400 high plus margins of 14
    // and 12 wants 426; the cap is 337 by default, giving y 263 and a scrolling view, or 572 when
    // scroll controlled, giving y 174.
    const int cap = m_options.isScrollControlled ? area.height() - topGap : area.height() * 9 / 16;
    const int height = qMax(0, qMin(wanted, cap));
    m_panel->setGeometry((area.width() - width) / 2, area.height() - height, width, height);
}

bool Sheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutPanel();
    } else if (watched != parentWidget() && event->type() == QEvent::LayoutRequest) {
        layoutPanel();
    }
    return QWidget::eventFilter(watched, event);
}

void Sheet::mousePressEvent(QMouseEvent* event) {
    // Presses that the content ignores also arrive here, hence the test against the panel.
    // Accepting the event keeps it from travelling on to the window beneath.
    if (!m_panel->geometry().contains(event->position().toPoint())) dismiss();
    event->accept();
}

void Sheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        // Accepted even when the guard refuses, so Escape does not reach the page under the sheet.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Sheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(17, 24, 39, 96));
}

QCoro::Task<std::optional<std::any>> openSheet(QWidget* context, std::function<QWidget*()> builder,
                                               Sheet::Options options) {
    QWidget* window = context ? context->window() : nullptr;
    if (!window) co_return std::nullopt;
    auto result = std::make_unique<SheetResult>();
    // The context is used only before the coroutine suspends, so it may be destroyed while the
    // sheet is open. A null content gives an empty sheet.
    QWidget* content = builder ? builder() : nullptr;
    new Sheet(window, context, content, options, result.get());
    co_await qCoro(result.get(), &SheetResult::done);
    co_return result->take();
}

} // namespace quorvane

#include "sheet.moc"
