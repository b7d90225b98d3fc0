/*
 * Builds the title row of a sheet, with a title painted by hand in at most two lines and a round
 * close button. The title limits its reported height to the same two lines that it paints, so the
 * layout never reserves room for text that is cut. A click on the close button goes to
 * closeRequested, which looks up the enclosing sheet at that moment and falls back to the
 * navigation hooks when there is none.
 */
#include "sheet_header.h"

#include "icons.h"
#include "info_button.h"
#include "navigation_hooks.h"
#include "sheet.h"
#include "theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace quorvane {

namespace {

// The title cut after its second line with an ellipsis.
class TwoLineTitle final : public QLabel {
public:
    explicit TwoLineTitle(const QString& text, QWidget* parent) : QLabel(text, parent) {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    // Both this and sizeHint apply the cap, since a layout may consult either. With a line spacing
    // of 20 the limit is 42, even if the wrapped text would need 100.
    int heightForWidth(int width) const override {
        return qMin(QLabel::heightForWidth(width), fontMetrics().lineSpacing() * 2 + 2);
    }
    QSize sizeHint() const override {
        QSize s = QLabel::sizeHint();
        s.setHeight(qMin(s.height(), fontMetrics().lineSpacing() * 2 + 2));
        return s;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics fm = fontMetrics();
        const int w = contentsRect().width();
        // Lay the words out in at most two lines; the second takes the ellipsis.
        QString rest = text();
        QStringList lines;
        while (!rest.isEmpty() && lines.size() < 2) {
            // The last allowed line takes all the remaining text and is elided only if it is too
            // wide; a first line that fits whole ends the loop.
            if (lines.size() == 1 || fm.horizontalAdvance(rest) <= w) {
                lines << (lines.size() == 1 ? fm.elidedText(rest, Qt::ElideRight, w) : rest);
                break;
            }
            int cut = rest.size();
            // Steps back from space to space until the piece fits, or character by character when
            // no space is left. With room for 12 equally wide characters, "Alpha beta gamma" is
            // cut at the space at index 10, leaving "gamma" for the second line.
            while (cut > 0 && fm.horizontalAdvance(rest.left(cut)) > w) {
                const int space = rest.lastIndexOf(u' ', cut - 1);
                cut = space > 0 ? space : cut - 1;
            }
            // Even when not one character fits, one is taken, so the first line is never empty.
            if (cut <= 0) cut = 1;
            lines << rest.left(cut);
            rest = rest.mid(cut).trimmed();
        }
        const int total = int(lines.size()) * fm.lineSpacing();
        // drawText places the baseline at y, so the ascent is added to the top of the vertically
        // centred block.
        int y = contentsRect().top() + (contentsRect().height() - total) / 2 + fm.ascent();
        for (const QString& line : lines) {
            p.drawText(contentsRect().left(), y, line);
            y += fm.lineSpacing();
        }
    }
};

class CloseButton final : public QToolButton {
public:
    explicit CloseButton(QWidget* parent) : QToolButton(parent) {
        setObjectName(QStringLiteral("sheet-close"));
        setToolTip(QStringLiteral("Închide"));
        setAccessibleName(QStringLiteral("Închide"));
        setIcon(Icons::close(Palette::of(Palette::muted)));
        setIconSize(QSize(20, 20));
        setFixedSize(34, 34);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Hover, press and keyboard focus share one disc; a factor of 100 leaves its colour
        // unchanged and only a press darkens it.
        if (underMouse() || isDown() || showsFocusRing(this)) {
            p.setPen(Qt::NoPen);
            p.setBrush(Palette::of(Palette::topButton).darker(isDown() ? 108 : 100));
            p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        const QSize s = iconSize();
        icon().paint(&p, QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
    }
};

} // namespace

SheetHeader::SheetHeader(const QString& title, InfoButton* info, int inset, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sheet-header"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(inset, 0, 0, 0);
    row->setSpacing(6);

    m_title = new TwoLineTitle(title, this);
    m_title->setObjectName(QStringLiteral("sheet-title"));
    m_title->setFont(kitFont(3, QFont::ExtraBold));
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, Palette::of(Palette::text));
    m_title->setPalette(pal);
    row->addWidget(m_title, 1);

    // Adding the info button to the row makes this header its parent and so its owner.
    if (info) row->addWidget(info, 0, Qt::AlignVCenter);
    auto* close = new CloseButton(this);
    connect(close, &QToolButton::clicked, this, &SheetHeader::closeRequested);
    row->addWidget(close, 0, Qt::AlignVCenter);
}

// Returns the full title, even when the painted lines are cut.
QString SheetHeader::title() const {
    return m_title->text();
}

void SheetHeader::closeRequested() {
    // In a sheet the sheet is the top page; elsewhere the router decides.
    if (Sheet* sheet = Sheet::of(this)) {
        // The answer is ignored: if the guard refuses, the sheet simply stays open.
        sheet->dismiss();
        return;
    }
    NavigationHooks::of(this).popFrom(this);
}

} // namespace quorvane
