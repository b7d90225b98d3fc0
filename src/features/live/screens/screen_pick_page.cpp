/*
 * Shows the desktop's screens and windows as picture cards and hands back the one the user taps.
 * pick() pushes the page and waits for it to close. Meanwhile load() asks the RtcStack for the
 * sources, once at the start and then on a timer, and show() turns the stored result into a
 * loading view, a failure or the grid. Loads can overlap, so each has a number, and an older
 * answer does not replace a newer one. A tap runs from the card to choose(), which pops the page
 * with the source as its result.
 */
#include "screen_pick_page.h"

#include "ui/kit/info_button.h"
#include "ui/kit/info_para.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"
#include "ui/router/page_history.h"
#include "ui/router/router.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvane {

namespace {

const QString kTitle = QStringLiteral("Ce arăți în live?");
constexpr int kCardMaxWidth = 280;
// Width over height of the picture part alone, without the text below it: at 280 wide the picture
// is int(280 / 1.3) = 215 high.
constexpr double kCardAspect = 1.3;
constexpr int kGap = 12;
constexpr int kMargin = 16;

// The text under a card: at most two lines, the second cut with an ellipsis.
QString twoLines(const QString& text, const QFontMetrics& fm, int width) {
    // Words fill the first line until the next one would pass width; the rest goes on the second
    // line and is cut there. When even the first word is too wide, the whole text stays on one
    // line, cut with an ellipsis.
    const QStringList words = text.split(QLatin1Char(' '));
    QString first;
    int i = 0;
    for (; i < words.size(); ++i) {
        const QString next = first.isEmpty() ? words[i] : first + QLatin1Char(' ') + words[i];
        if (fm.horizontalAdvance(next) > width) break;
        first = next;
    }
    if (i == words.size()) return first;
    if (first.isEmpty()) return fm.elidedText(text, Qt::ElideRight, width);
    return first + QLatin1Char('\n') +
           fm.elidedText(QStringList(words.mid(i)).join(QLatin1Char(' ')), Qt::ElideRight, width);
}

} // namespace

// One source: its picture (or a desktop icon) on light grey, the name below.
class ScreenPickCard final : public QWidget {
public:
    explicit ScreenPickCard(std::function<void()> onTap, QWidget* parent = nullptr)
        : QWidget(parent), m_onTap(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }
    // Runs again on the same card at each reload, so whatever is derived from the source has to be
    // replaced here.
    void setSource(const rtc::DesktopSource& s) {
        setObjectName(QStringLiteral("screen-pick-") + s.id);
        m_name =
            s.kind == rtc::DesktopKind::screen ? QStringLiteral("Tot ecranul · ") + s.name : s.name;
        // A new picture simply takes the old one's place once it is here, so
        // the grid never shows an empty card between two loads.
        m_picture = s.thumbnail;
        setToolTip(m_name);
        update();
    }
    QString name() const { return m_name; }
    bool showsIcon() const { return m_picture.isNull(); }
    // The name as it is painted, with the line break turned into a space. A card that has not been
    // laid out can be narrower than 8, so the width is held at 1 or more.
    QString shownName() const {
        return twoLines(m_name, fontMetrics(), std::max(1, width() - 8)).replace('\n', ' ');
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Has to match the text part of the card height in ScreenPickGrid::geometryFor(), or the
        // picture area loses its 1.3 proportion. At a line spacing of 16 the text takes 38.
        const int textHeight = fontMetrics().lineSpacing() * 2 + 6;
        const QRect picture(0, 0, width(), std::max(1, height() - textHeight));
        QPainterPath ground;
        ground.addRoundedRect(picture, 8, 8);
        p.fillPath(ground, QColor(0xEE, 0xEF, 0xF2));
        if (!m_picture.isNull()) {
            // Fitted into the area less 8 each way, which leaves at least 4 on each side. In an
            // area of 280 × 215 a picture of 1920 × 1080 becomes 272 × 153.
            const QSize fitted =
                m_picture.size().scaled(picture.size() - QSize(8, 8), Qt::KeepAspectRatio);
            QRect at(QPoint(0, 0), fitted);
            at.moveCenter(picture.center());
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(at, m_picture);
        } else {
            // A desktop: a screen on its stand.
            const int side = std::min(picture.width(), picture.height()) / 3;
            QRect screen(0, 0, side, side * 2 / 3);
            screen.moveCenter(picture.center() - QPoint(0, side / 8));
            p.setPen(QPen(Palette::of(Palette::muted), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(screen, 3, 3);
            const int foot = screen.bottom() + side / 6;
            p.drawLine(screen.center().x(), screen.bottom(), screen.center().x(), foot);
            p.drawLine(screen.center().x() - side / 4, foot, screen.center().x() + side / 4, foot);
        }
        p.setPen(Palette::of(Palette::text));
        p.drawText(QRect(4, picture.bottom() + 4, width() - 8, textHeight - 4),
                   Qt::AlignLeft | Qt::AlignTop, twoLines(m_name, fontMetrics(), width() - 8));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Counts as a tap only when the left button is let go inside the card, so sliding off
        // cancels it. The call stays the last step because it can close the page that owns this
        // card.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    QString m_name;
    QImage m_picture;
};

// Cards in rows: each at most 280 wide and 1.3 times as wide as its picture
// is high, 12 apart, inside a margin of 16.
class ScreenPickGrid final : public QWidget {
public:
    using QWidget::QWidget;
    // The cards are borrowed: ScreenPickPage::show() creates and deletes them. A deleted card must
    // not stay in this list, since place() uses the plain pointers at each resize.
    void setCards(QList<ScreenPickCard*> cards) {
        m_cards = std::move(cards);
        place();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return geometryFor(width).height; }
    QSize sizeHint() const override { return {kCardMaxWidth + 2 * kMargin, heightForWidth(600)}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    struct Geometry {
        int columns = 1;
        int cardWidth = kCardMaxWidth;
        int cardHeight = 0;
        int height = 0;
    };
    // Counts the columns that fit at full card width, then adds one if space is left over and
    // shrinks the cards to suit. At width 1000, inner is 968 and (968 + 12) / 292 gives 3 columns;
    // they fill 864, so a fourth is added and each card is (968 - 36) / 4 = 233 wide. At an inner
    // width of exactly 864 it stays at 3 cards of 280.
    Geometry geometryFor(int width) const {
        Geometry g;
        const int inner = std::max(1, width - 2 * kMargin);
        g.columns = std::max(1, (inner + kGap) / (kCardMaxWidth + kGap));
        if (inner > g.columns * kCardMaxWidth + (g.columns - 1) * kGap) ++g.columns;
        g.cardWidth = std::min(kCardMaxWidth, (inner - (g.columns - 1) * kGap) / g.columns);
        g.cardHeight = int(g.cardWidth / kCardAspect) + fontMetrics().lineSpacing() * 2 + 6;
        // Rounds up: 7 cards in 4 columns take (7 + 3) / 4 = 2 rows. Without cards there are 0
        // rows, and the height is just the two margins, 32.
        const int rows = (int(m_cards.size()) + g.columns - 1) / g.columns;
        g.height = 2 * kMargin + rows * g.cardHeight + std::max(0, rows - 1) * kGap;
        return g;
    }
    // The minimum height set at the end is what makes the surrounding scroll area scroll. It
    // depends on the width and the cards, not on the current height, so a resize it causes at the
    // same width gives the same result and the process settles.
    void place() {
        const Geometry g = geometryFor(width());
        for (int i = 0; i < m_cards.size(); ++i) {
            const int row = i / g.columns;
            const int col = i % g.columns;
            m_cards[i]->setGeometry(kMargin + col * (g.cardWidth + kGap),
                                    kMargin + row * (g.cardHeight + kGap), g.cardWidth,
                                    g.cardHeight);
            // Needed for cards made after the grid is on screen: Qt keeps such children hidden
            // until they are shown.
            m_cards[i]->show();
        }
        setMinimumHeight(g.height);
    }
    QList<ScreenPickCard*> m_cards;
};

ScreenPickPage::ScreenPickPage(rtc::RtcStack& stack, Timers& timers, QWidget* parent)
    : QWidget(parent), m_stack(stack) {
    setObjectName(QStringLiteral("screen-pick-page"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Palette::of(Palette::page));
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScreenFrame({.scrollKey = QStringLiteral("screen-pick-scroll"),
                               .loadingKey = QStringLiteral("screen-pick-loading"),
                               .errorKey = QStringLiteral("screen-pick-error"),
                               .emptyKey = QStringLiteral("screen-pick-empty"),
                               .maxWidth = 1200,
                               .margins = QMargins(0, 0, 0, 0),
                               .spacing = 0});
    auto* info = new InfoButton(
        kTitle, {InfoPara::view(std::nullopt,
                                QStringLiteral("Alege tot ecranul sau o fereastră. Toți cei din "
                                               "live văd ce e acolo, cât timp arăți."))});
    m_frame->setTopBar(
        new TopBar({.title = kTitle, .showBack = true, .showHome = false, .trailing = info}));
    layout->addWidget(m_frame);
    m_grid = new ScreenPickGrid;
    m_grid->setObjectName(QStringLiteral("screen-pick-grid"));
    m_frame->column()->addWidget(m_grid);
    // Neither an error nor a list is stored yet, so this puts up the loading view before the first
    // load begins.
    show();
    // The timer goes with the page, so no load starts once it closed.
    auto first = load();
    // A QCoro task starts at once and runs on after its Task object is dropped, so nothing is
    // awaited here. A load slower than pollMs overlaps the next one; load() sorts that out by
    // number.
    m_poll = timers.every(pollMs, [this] { auto next = load(); });
}

ScreenPickPage::~ScreenPickPage() = default;

QCoro::Task<std::optional<rtc::DesktopSource>>
ScreenPickPage::pick(QWidget* context, rtc::RtcStack& stack, Timers& timers) {
    PushResult closed = pushPage(context, new ScreenPickPage(stack, timers));
    // Kept in a named local because source points into it. The pointer form of any_cast gives null
    // for an empty value or another type, so a page closed without a choice returns nullopt.
    // choose() therefore has to pop exactly an rtc::DesktopSource.
    const std::any value = co_await closed;
    if (const auto* source = std::any_cast<rtc::DesktopSource>(&value)) co_return *source;
    co_return std::nullopt;
}

QCoro::Task<> ScreenPickPage::load() {
    // The page can be deleted during the co_await. From there until self is tested, only locals
    // may be used, which is why the load's number is also held in one.
    QPointer<ScreenPickPage> self(this);
    const quint64 number = ++m_loadsStarted;
    rtc::RtcStack& stack = m_stack;
    // Named, not braced, inside the coroutine: GCC 12 cannot build the list there.
    QList<rtc::DesktopKind> kinds;
    kinds << rtc::DesktopKind::screen << rtc::DesktopKind::window;
    std::optional<QList<rtc::DesktopSource>> listed;
    QString failure;
    // Failures are turned into text here because the callers drop the task and would not see an
    // exception.
    try {
        listed = co_await stack.desktopSources(kinds, thumbnailSize);
    } catch (const Failure& e) {
        failure = e.text();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // Closed meanwhile, or overtaken by a newer load: nothing to show.
    if (!self || number < m_loadsShown) co_return;
    // Set before the result is examined, so a failure counts as an answer too. If load 2 answers
    // first this becomes 2, and load 1, arriving later, is dropped because 1 < 2.
    m_loadsShown = number;
    if (!listed) {
        // m_sources is left alone, so the existing cards can be used again after the next load
        // that works.
        m_error = failure;
        show();
        co_return;
    }
    // Two passes put the screens before the windows and keep the listed order within each group.
    // Windows with a blank name are left out; a screen is kept even without one.
    QList<rtc::DesktopSource> kept;
    for (const auto& s : *listed)
        if (s.kind == rtc::DesktopKind::screen) kept << s;
    for (const auto& s : *listed)
        if (s.kind == rtc::DesktopKind::window && !s.name.trimmed().isEmpty()) kept << s;
    m_sources = std::move(kept);
    // A listing that works again means the error no longer holds.
    m_error.reset();
    show();
}

// The order of the tests decides what wins: an error hides sources loaded earlier, and the loading
// view appears only while there has been no answer at all.
void ScreenPickPage::show() {
    if (m_error) {
        m_frame->showFailure(QStringLiteral("Nu pot citi ecranele: ") + *m_error);
        return;
    }
    if (!m_sources) {
        m_frame->showLoading();
        return;
    }
    // Cards stay by source id and change in place, so a reload keeps them.
    QHash<QString, QPointer<ScreenPickCard>> cards;
    QList<ScreenPickCard*> order;
    for (const auto& s : *m_sources) {
        // take() removes each reused card from m_cards, so what remains there after the loop
        // belongs to sources that are gone.
        QPointer<ScreenPickCard> card = m_cards.take(s.id);
        if (!card) {
            const QString id = s.id;
            // The tap handler captures the id, not the source, because a later load replaces
            // m_sources; the lookup finds the latest entry for that id. It returns straight from
            // the loop, so the list is not read again after choose().
            card = new ScreenPickCard(
                [this, id] {
                    if (!m_sources) return;
                    for (const auto& source : *m_sources)
                        if (source.id == id) return choose(source);
                },
                m_grid);
        }
        card->setSource(s);
        cards.insert(s.id, card);
        order << card.data();
    }
    // deleteLater() keeps a card alive until control is back in the event loop. The grid gets its
    // new list below, before that happens, so it does not keep a pointer to a deleted card.
    for (const auto& gone : std::as_const(m_cards))
        if (gone) gone->deleteLater();
    m_cards = std::move(cards);
    m_grid->setCards(order);
    m_frame->showContent();
}

void ScreenPickPage::choose(const rtc::DesktopSource& source) {
    // source refers into m_sources, which can be replaced while the handlers of picked run; the
    // copy stays valid for both the signal and the pop.
    const rtc::DesktopSource chosen = source;
    emit picked(chosen);
    // The pop is what completes pick(). When no router is found, only the signal reports the
    // choice.
    if (Router* router = Router::forNavigation(this)) router->pop(std::any(chosen));
}

} // namespace quorvane
