#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;
class QWidget;

namespace quorvane {

// The application's colours (opaque ARGB).
struct Palette {
    static constexpr QRgb accent = 0xFFEE3D6C;
    static constexpr QRgb text = 0xFF111827;
    static constexpr QRgb muted = 0xFF667085;
    static constexpr QRgb border = 0xFFE2E5EA;
    static constexpr QRgb page = 0xFFFAFBFD;
    static constexpr QRgb indigo = 0xFF6366F1;
    static constexpr QRgb green = 0xFF22C55E;
    static constexpr QRgb red = 0xFFEF4444;
    static constexpr QRgb topButton = 0xFFF2F3F5;
    static constexpr QRgb topRule = 0xFFDDE1E6;
    static constexpr QRgb white = 0xFFFFFFFF;
    static constexpr QRgb envDev = 0xFFE08A00;
    static constexpr QRgb envOther = 0xFF2F6FED;

    static QColor of(QRgb argb) { return QColor::fromRgba(argb); }
};

// Focus rings are drawn only once the keyboard has moved the focus, as the
// platform does, so a click leaves no ring behind.
bool showsFocusRing(const QWidget* widget);

// Font weights the controls use ("bold", "semi-bold", "extra bold").
QFont kitFont(int pointSizeDelta = 0, QFont::Weight weight = QFont::Normal);

// The application theme: the palette of every widget and the style sheet of
// the toolkit's own controls (fields, lists, scroll bars, tooltips).
struct Theme {
    QPalette palette;
    QString styleSheet;
    QFont font;
};

Theme buildTheme();
// Applies buildTheme() to the application; the root view calls it once.
void applyTheme(QApplication& app);

} // namespace quorvane
