#pragma once

#include <QWidget>

class QVBoxLayout;

namespace quorvane {

class BottomNav;
class TopBar;

// The frame the shell's list pages share: the top bar, a scrolling column in
// the 520-wide body and, when given, the bottom bar. Returns the column.
QVBoxLayout* shellPage(QWidget* screen, TopBar* bar, BottomNav* nav);
// Removes and deletes every item of a layout (the rows of a list drawn anew).
void clearLayout(QVBoxLayout* layout);

} // namespace quorvane
