#pragma once

#include <QWidget>

namespace quorvane {

// The frame around every sheet's content: room below it for the keyboard or
// the system's bottom inset, counted once.
class SheetSafe final : public QWidget {
    Q_OBJECT
public:
    // The screen's bottom insets in logical pixels.
    struct Insets {
        double keyboard = 0;
        double padding = 0;
        double viewPadding = 0;
        double windowViewPadding = 0; // physical / device pixel ratio
    };
    static double bottomSpace(const Insets& insets);
    // The desktop has no keyboard inset nor system bars: all zero.
    static Insets currentInsets(const QWidget* widget);

    explicit SheetSafe(QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return m_child; }

private:
    QWidget* m_child;
};

} // namespace quorvane
