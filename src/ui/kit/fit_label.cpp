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
}

QStringList FitLabel::linesFor(int width) const {
    const QFontMetrics fm = fontMetrics();
    if (m_fit != Fit::wrap)
        return {fm.elidedText(text(), m_fit == Fit::elide ? Qt::ElideRight : Qt::ElideMiddle,
                              qMax(0, width))};
    QStringList lines;
    QTextOption option;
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

QSize FitLabel::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    const QMargins m = contentsMargins();
    int widest = 0;
    for (const QString& paragraph : text().split(QLatin1Char('\n')))
        widest = qMax(widest, fm.horizontalAdvance(paragraph));
    if (m_fit != Fit::wrap)
        return {widest + m.left() + m.right(), fm.height() + m.top() + m.bottom()};
    // As wide as the text wants, within a reading width; as high as that makes it.
    const int width = qMin(widest, fm.averageCharWidth() * 60) + m.left() + m.right();
    return {width, heightForWidth(width)};
}

QSize FitLabel::minimumSizeHint() const {
    const QFontMetrics fm = fontMetrics();
    const QMargins m = contentsMargins();
    // Room for a letter and the ellipsis: the rest of the text gives way.
    const int least = fm.horizontalAdvance(QStringLiteral("W…")) + m.left() + m.right();
    return {least, fm.height() + m.top() + m.bottom()};
}

int FitLabel::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    const int lines = m_fit == Fit::wrap ? int(linesFor(width - m.left() - m.right()).size()) : 1;
    return lines * fontMetrics().lineSpacing() + m.top() + m.bottom();
}

void FitLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // A layout may size a row for another width than the one it then gives
    // (an aligned or width-capped bubble): the lines at this width always fit.
    if (m_fit == Fit::wrap && event->size().width() != event->oldSize().width()) {
        const int need = heightForWidth(width());
        if (minimumHeight() != need) setMinimumHeight(need);
    }
}

void FitLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    drawFrame(&p);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    p.setFont(font());
    const QRect area = contentsRect();
    const QFontMetrics fm = fontMetrics();
    const QStringList lines = shownLines();
    const int height = int(lines.size()) * fm.lineSpacing();
    int top = area.top();
    if (alignment() & Qt::AlignVCenter)
        top += (area.height() - height) / 2;
    else if (alignment() & Qt::AlignBottom)
        top += area.height() - height;
    const Qt::Alignment across = alignment() & Qt::AlignHorizontal_Mask;
    for (const QString& line : lines) {
        p.drawText(QRect(area.left(), top, area.width(), fm.lineSpacing()),
                   int(across | Qt::AlignVCenter) | Qt::TextSingleLine, line);
        top += fm.lineSpacing();
    }
}

} // namespace quorvane
