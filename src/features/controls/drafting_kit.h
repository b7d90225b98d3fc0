#pragma once

// The few pieces the drafting panels build their blocks from.

#include "ui/kit/theme.h"

#include <QFont>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QWidget;

namespace quorvane {

class BigButton;

// The soft fill of the panels' Yes buttons.
inline constexpr QRgb draftLight = 0xFFFDE4EB;
inline constexpr QRgb draftAmber = 0xFFF59E0B;

// A wrapped label; no key leaves the kit's default name.
QLabel* draftLabel(const QString& text, const QString& key = {},
                   std::optional<QRgb> color = std::nullopt, QFont::Weight weight = QFont::Normal,
                   int sizeDelta = 0);
// A multi-line field between minLines and maxLines high.
QPlainTextEdit* draftField(int minLines, int maxLines, QWidget* parent);

enum class DraftStyle { main, light, secondary };
// A panel button; without onPressed it stays disabled (the panel is busy).
BigButton* draftButton(const QString& label, const QString& key, DraftStyle style,
                       std::function<void()> onPressed, bool spinning = false);

// Moves a field the panel keeps out of a block about to be thrown away.
void keepField(QWidget* keeper, QWidget* field);

} // namespace quorvane
