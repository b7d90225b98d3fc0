#pragma once

#include <QByteArray>
#include <QGraphicsEffect>
#include <QPixmap>
#include <QPointer>

namespace quorvane {

// Draws a widget and its children from a picture of them, taken again only
// when their look changes: over a video they are repainted with every frame,
// and style sheets are slow to draw. What the look is read from: each shown
// child's place, size, margins, state (enabled, focus, hover, down, checked),
// text, alignment, icon, palette, font and style sheet. Any other change of
// look (a custom-painted child's own state, a property a style sheet reads)
// is told with changed(). A shown video view among the children is drawn
// live, with no picture.
class CachedLook final : public QGraphicsEffect {
    Q_OBJECT
public:
    // Takes its place as the widget's effect (the widget owns it).
    explicit CachedLook(QWidget* widget);

    // The picture of the cached widget holding this one is taken again.
    static void changed(QWidget* child);
    // Pictures taken so far (tests count them).
    int taken() const { return m_taken; }

protected:
    void draw(QPainter* painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    // The look as bytes; empty when a child has to be drawn live.
    QByteArray state(const QPainter& painter) const;

    QPointer<QWidget> m_widget;
    QByteArray m_state;
    QPixmap m_picture;
    QPoint m_offset;
    int m_taken = 0;
};

} // namespace quorvane
