/*
 * Builds the application's look from one set of colours and installs it. buildTheme only collects
 * a palette, a font and a style sheet; applyTheme puts them on the application along with two
 * input helpers. kitFont and showsFocusRing are what the controls use while setting up or painting
 * themselves. kitFont derives from the application font, so controls must be created after
 * applyTheme to get the theme's family and size.
 */
#include "theme.h"

#include "desktop_habits.h"
#include "key_activation.h"

#include <QApplication>
#include <QWidget>

namespace quorvane {

namespace {

// Leaves out the alpha byte, as the style sheet expects: 0xFFEE3D6C becomes "#ee3d6c".
QString hex(QRgb c) {
    return Palette::of(c).name(QColor::HexRgb);
}

// Listed in order of preference; Qt moves on to the next family when one is not installed.
QStringList families() {
    return {QStringLiteral("Segoe UI"), QStringLiteral("Inter"), QStringLiteral("Noto Sans"),
            QStringLiteral("DejaVu Sans")};
}

// The numbered places are filled in this order: %1 text, %2 border, %3 accent, %4 muted, %5
// topButton. A new colour needs the next number and an argument at the same position. A percent
// sign followed by a digit anywhere else in the sheet would be taken for a place too.
QString styleSheet() {
    // Fields are filled white and outlined, the outline turning to the accent
    // while focused; lists and scroll bars stay quiet. Whatever can be clicked
    // shades under the pointer, and the chosen item of a list stands out.
    return QStringLiteral(R"(
QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit, QDateTimeEdit, QComboBox {
    background: #FFFFFF;
    color: %1;
    border: 1px solid %2;
    border-radius: 10px;
    padding: 8px 12px;
    selection-background-color: %3;
    selection-color: #FFFFFF;
}
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus,
QDateEdit:focus, QTimeEdit:focus, QDateTimeEdit:focus, QComboBox:focus {
    border: 1.5px solid %3;
}
QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QComboBox:disabled {
    color: %4;
    background: %5;
}
QComboBox::drop-down { border: none; width: 26px; }
QComboBox QAbstractItemView {
    background: #FFFFFF;
    border: 1px solid %2;
    border-radius: 8px;
    selection-background-color: #FDE7EE;
    selection-color: %1;
    padding: 4px;
}
QToolTip {
    background: %1;
    color: #FFFFFF;
    border: none;
    border-radius: 6px;
    padding: 5px 8px;
}
QScrollArea, QScrollArea > QWidget > QWidget#qt_scrollarea_viewport { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: #C9CED6; border-radius: 3px; min-height: 32px; margin: 0 2px; }
QScrollBar::handle:horizontal { background: #C9CED6; border-radius: 3px; min-width: 32px; margin: 2px 0; }
QScrollBar::handle:hover { background: %4; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QCheckBox, QRadioButton { color: %1; spacing: 8px; }
QMenu {
    background: #FFFFFF;
    border: 1px solid %2;
    border-radius: 10px;
    padding: 6px;
}
QMenu::item { padding: 8px 18px; border-radius: 6px; color: %1; }
QMenu::item:selected { background: #FDE7EE; }
QPushButton:flat:hover, QToolButton:hover { background: %5; border-radius: 8px; }
QAbstractItemView::item:hover { background: %5; }
QAbstractItemView::item:selected { background: #FDE7EE; color: %1; }
QCheckBox:hover, QRadioButton:hover { color: %3; }
QProgressBar { border: none; background: %2; border-radius: 3px; height: 6px; text-align: center; }
QProgressBar::chunk { background: %3; border-radius: 3px; }
)")
        .arg(hex(Palette::text), hex(Palette::border), hex(Palette::accent), hex(Palette::muted),
             hex(Palette::topButton));
}

} // namespace

// Qt keeps the keyboard mark on the top-level window, not on the single widget, so both conditions
// are needed: the mark alone would put a ring on every control of the window.
bool showsFocusRing(const QWidget* widget) {
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

QFont kitFont(int pointSizeDelta, QFont::Weight weight) {
    QFont f = QApplication::font();
    // A font sized in pixels reports a point size of -1 and then keeps its size. With the theme's
    // 10.5 points, a delta of 3 gives 13.5 and a delta of -1 gives 9.5.
    if (pointSizeDelta != 0 && f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() + pointSizeDelta);
    f.setWeight(weight);
    return f;
}

// Changes nothing in the application, so it can be called to inspect the theme without applying
// it.
Theme buildTheme() {
    Theme theme;
    const QColor accent = Palette::of(Palette::accent);
    const QColor text = Palette::of(Palette::text);
    const QColor muted = Palette::of(Palette::muted);
    const QColor page = Palette::of(Palette::page);
    const QColor white = Palette::of(Palette::white);

    QPalette& p = theme.palette;
    // Every group is filled so that no role set here falls back to the style's own colours. Active
    // and Inactive are equal, so a window looks the same after losing focus; Disabled differs only
    // in its three text roles, which turn muted.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = group == QPalette::Disabled;
        p.setColor(group, QPalette::Window, page);
        p.setColor(group, QPalette::WindowText, off ? muted : text);
        p.setColor(group, QPalette::Base, white);
        p.setColor(group, QPalette::AlternateBase, page);
        p.setColor(group, QPalette::Text, off ? muted : text);
        p.setColor(group, QPalette::PlaceholderText, muted);
        p.setColor(group, QPalette::Button, white);
        p.setColor(group, QPalette::ButtonText, off ? muted : text);
        p.setColor(group, QPalette::BrightText, white);
        p.setColor(group, QPalette::Highlight, accent);
        p.setColor(group, QPalette::HighlightedText, white);
        p.setColor(group, QPalette::Link, accent);
        // A factor of 115 divides the brightness by 1.15, here from 238 to about 207, so visited
        // links stay in the accent's hue but look darker.
        p.setColor(group, QPalette::LinkVisited, accent.darker(115));
        p.setColor(group, QPalette::ToolTipBase, text);
        p.setColor(group, QPalette::ToolTipText, white);
        p.setColor(group, QPalette::Light, white);
        p.setColor(group, QPalette::Midlight, Palette::of(Palette::topButton));
        p.setColor(group, QPalette::Mid, Palette::of(Palette::border));
        p.setColor(group, QPalette::Dark, Palette::of(Palette::topRule));
        // The only translucent role: an alpha of 60 out of 255 is about 24 percent.
        p.setColor(group, QPalette::Shadow, QColor(17, 24, 39, 60));
    }

    theme.font = QFont();
    theme.font.setFamilies(families());
    theme.font.setPointSizeF(10.5);
    theme.font.setStyleStrategy(QFont::PreferAntialias);
    theme.styleSheet = styleSheet();
    return theme;
}

void applyTheme(QApplication& app) {
    const Theme theme = buildTheme();
    // Fusion draws its controls from the palette instead of the platform's native look, so the
    // colours set next take effect alike on each system.
    app.setStyle(QStringLiteral("Fusion"));
    app.setPalette(theme.palette);
    app.setFont(theme.font);
    app.setStyleSheet(theme.styleSheet);
    installEnterActivation(app);
    installDesktopHabits(app);
}

} // namespace quorvane
