#include "growing_field.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>
#include <memory>

namespace quorvane {

namespace {

class Grower final : public QObject {
public:
    Grower(QPlainTextEdit* field, int minLines, int maxLines)
        : QObject(field), m_field(field), m_min(qMax(1, minLines)), m_max(qMax(m_min, maxLines)) {
        field->installEventFilter(this);
        connect(field->document(), &QTextDocument::contentsChanged, this, [this] { fit(); });
        fit();
    }

    void fit() {
        m_queued = false;
        const int lines = std::clamp(shownLineCount(m_field), m_min, m_max);
        // The frame and the style's padding around the viewport, as laid out
        // now, and the document margin above and below the text; the field
        // scrolls unless one pixel more than the lines is free.
        const int chrome = m_field->height() - m_field->viewport()->height() +
                           2 * int(m_field->document()->documentMargin()) + 1;
        const int height = lines * m_field->fontMetrics().lineSpacing() + chrome;
        if (m_field->minimumHeight() != height || m_field->maximumHeight() != height)
            m_field->setFixedHeight(height);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_field) return false;
        switch (event->type()) {
        case QEvent::Resize:
            // A new height alone changes nothing; a new width wraps anew.
            if (m_field->width() == m_width) break;
            m_width = m_field->width();
            [[fallthrough]];
        case QEvent::Show:
        case QEvent::Polish:
        case QEvent::StyleChange:
        case QEvent::FontChange:
            // Once the field has laid out its viewport for the change.
            if (!m_queued) {
                m_queued = true;
                QMetaObject::invokeMethod(
                    this, [this] { fit(); }, Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPlainTextEdit* m_field;
    int m_min;
    int m_max;
    int m_width = -1;
    bool m_queued = false;
};

} // namespace

int shownLineCount(const QPlainTextEdit* field) {
    const QTextDocument* doc = field->document();
    const int width = qMax(1, field->viewport()->width() - 2 * int(doc->documentMargin()));
    QTextOption option = doc->defaultTextOption();
    if (field->lineWrapMode() == QPlainTextEdit::NoWrap) option.setWrapMode(QTextOption::NoWrap);
    int lines = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QTextLayout layout(block.text(), field->font());
        layout.setTextOption(option);
        layout.beginLayout();
        int inBlock = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++inBlock;
        }
        layout.endLayout();
        lines += qMax(1, inBlock);
    }
    return qMax(1, lines);
}

void growWithText(QPlainTextEdit* field, int minLines, int maxLines) {
    new Grower(field, minLines, maxLines);
}

void limitLength(QPlainTextEdit* field, int maxChars) {
    // Where the last change put its text, for the trim that follows it.
    struct Inserted {
        int at = 0;
        int added = 0;
    };
    auto last = std::make_shared<Inserted>();
    QObject::connect(field->document(), &QTextDocument::contentsChange, field,
                     [last](int at, int, int added) {
                         *last = {at, added};
                     });
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [field, maxChars, last] {
        const int excess = int(field->toPlainText().size()) - maxChars;
        if (excess <= 0) return;
        const QSignalBlocker quiet(field);
        const int length = field->document()->characterCount() - 1;
        // The end of what came in; what does not fit is cut from there back.
        const int end = std::clamp(last->at + last->added, 0, length);
        const int start = std::max(last->at, end - excess);
        QTextCursor cut(field->document());
        cut.setPosition(std::clamp(start, 0, end));
        cut.setPosition(end, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        // Anything still over (a change not told apart) goes from the end.
        if (const int left = int(field->toPlainText().size()) - maxChars; left > 0) {
            QTextCursor tail(field->document());
            tail.movePosition(QTextCursor::End);
            tail.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, left);
            tail.removeSelectedText();
        }
    });
}

} // namespace quorvane
