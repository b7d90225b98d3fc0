/*
 * Wraps a sheet's content in a column whose bottom margin comes from the screen insets, currently
 * zero.
 */
#include "sheet_safe.h"

#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace quorvane {

double SheetSafe::bottomSpace(const Insets& insets) {
    // The sheet already rises above an open keyboard.
    if (insets.keyboard > 0) return 0;
    // The largest inset counts, not the sum: 0, 24 and 16 give 24.
    return std::max({insets.padding, insets.viewPadding, insets.windowViewPadding});
}

SheetSafe::Insets SheetSafe::currentInsets(const QWidget*) {
    return {};
}

SheetSafe::SheetSafe(QWidget* child, QWidget* parent) : QWidget(parent), m_child(child) {
    setObjectName(QStringLiteral("sheet-safe"));
    auto* column = new QVBoxLayout(this);
    const int bottom = int(std::lround(bottomSpace(currentInsets(this))));
    column->setContentsMargins(0, 0, 0, bottom);
    column->setSpacing(0);
    // Without a child the frame stays empty.
    if (m_child) column->addWidget(m_child);
}

} // namespace quorvane
