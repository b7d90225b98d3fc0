/*
 * Breaks, measures and draws its own lines, so that the height promised to a layout and the lines
 * painted both come from linesFor(). Wrapping uses as many lines as the width needs; the other
 * modes cut the text to one. Measures are cached, and each measuring method calls checkMeasures()
 * before it reads them, which drops them once text, font or margins differ from those they were
 * taken with.
 */
#include "fit_label.h"

#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>

namespace quorvane {

FitLabel::FitLabel(const QString& text, Fit fit, QWidget* parent)
    : QLabel(text, parent), m_fit(fit) {
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(fit == Fit::wrap);
    setSizePolicy(policy);
    // A width of -1 marks a free slot.
    m_heights.fill({-1, 0});
}

QStringList FitLabel::linesFor(int width) const {
    const QFontMetrics fm = fontMetrics();
    // Margins can exceed the width, so a negative remainder is raised to 0.
    if (m_fit != Fit::wrap)
        return {fm.elidedText(text(), m_fit == Fit::elide ? Qt::ElideRight : Qt::ElideMiddle,
                              qMax(0, width))};
    QStringList lines;
    QTextOption option;
    // Breaks between words where it can, and inside a word that is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(qMax(1, width));
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        if (paragraph.isEmpty()) lines << QString();
    }
    return lines;
}

QStringList FitLabel::shownLines() const {
    return linesFor(contentsRect().width());
}

void FitLabel::checkMeasures() const {
    if (m_measuredText == text() && m_measuredFont == font() &&
        m_measuredMargins == contentsMargins())
        return;
    m_measuredText = text();
    m_measuredFont = font();
    m_measuredMargins = contentsMargins();
    m_hint = {};
    m_minimumHint = {};
    m_heights.fill({-1, 0});
}

QSize FitLabel::sizeHint() const {
    checkMeasures();
    // A default QSize is invalid, which here means not measured yet.
    if (m_hint.isValid()) return m_hint;
    const QFontMetrics fm = fontMetrics();
    const QMargins m = contentsMargins();
    int widest = 0;
    for (const QString& paragraph : text().split(QLatin1Char('\n')))
        widest = qMax(widest, fm.horizontalAdvance(paragraph));
    if (m_fit != Fit::wrap) {
        m_hint = {widest + m.left() + m.right(), fm.height() + m.top() + m.bottom()};
        return m_hint;
    }
    // As wide as the text wants, within a reading width; as high as that makes it.
    const int width = qMin(widest, fm.averageCharWidth() * 60) + m.left() + m.right();
    // The width passed on includes the margins, because heightForWidth() takes them off itself.
    // With an average character of 7 px the text is capped at 420: one of 900 px wraps there, one
    // of 100 px stays at 100.
    m_hint = {width, heightForWidth(width)};
    return m_hint;
}

QSize FitLabel::minimumSizeHint() const {
    checkMeasures();
    if (m_minimumHint.isValid()) return m_minimumHint;
    const QFontMetrics fm = fontMetrics();
    const QMargins m = contentsMargins();
    // Room for a letter and the ellipsis: the rest of the text gives way.
    const int least = fm.horizontalAdvance(QStringLiteral("W…")) + m.left() + m.right();
    m_minimumHint = {least, fm.height() + m.top() + m.bottom()};
    return m_minimumHint;
}

int FitLabel::heightForWidth(int width) const {
    checkMeasures();
    for (const auto& [w, h] : m_heights)
        if (w == width) return h;
    const QMargins m = contentsMargins();
    const int lines = m_fit == Fit::wrap ? int(linesFor(width - m.left() - m.right()).size()) : 1;
    // Three lines with a spacing of 18 and margins of 2 above and below give 3 * 18 + 4 = 58.
    const int height = lines * fontMetrics().lineSpacing() + m.top() + m.bottom();
    // The slots are filled in a ring, so the oldest width is overwritten first.
    m_heights[m_nextHeight] = {width, height};
    m_nextHeight = (m_nextHeight + 1) % int(m_heights.size());
    return height;
}

void FitLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // A layout may size a row for another width than the one it then gives
    // (an aligned or width-capped bubble): the lines at this width always fit.
    if (m_fit == Fit::wrap && event->size().width() != event->oldSize().width()) {
        // Raising the minimum height may cause another resize, but one at the same width fails the
        // test above, so this does not loop.
        const int need = heightForWidth(width());
        if (minimumHeight() != need) setMinimumHeight(need);
    }
}

void FitLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The label's own painting is replaced as a whole, so its frame has to be drawn here.
    drawFrame(&p);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    p.setFont(font());
    const QRect area = contentsRect();
    const QFontMetrics fm = fontMetrics();
    const QStringList lines = shownLines();
    // Uses the same line step as heightForWidth(), so a label given that height holds all its
    // lines.
    const int height = int(lines.size()) * fm.lineSpacing();
    // Top alignment is the default. Three lines of 18 centred in an area 70 high start (70 - 54) /
    // 2 = 8 below its top.
    int top = area.top();
    if (alignment() & Qt::AlignVCenter)
        top += (area.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += area.height() - height;
    const Qt::Alignment across = alignment() & Qt::AlignHorizontal_Mask;
    for (const QString& line : lines) {
        // The lines are already broken, so each is drawn as a single line and not wrapped again.
        p.drawText(QRect(area.left(), top, area.width(), fm.lineSpacing()),
                   int(across | Qt::AlignVCenter) | Qt::TextSingleLine, line);
        top += fm.lineSpacing();
    }
}

} // namespace quorvane
