#pragma once

#include <QWidget>

namespace quorvane {

// Shown until the application shell takes the window over.
QWidget* makePlaceholderPage(QWidget* parent);

} // namespace quorvane
