#pragma once

class QApplication;

namespace quorvane {

// What a desktop user expects of every screen, given once for the whole
// application rather than by each screen:
// - Escape that no control took closes the open sheet, else asks the page it
//   was pressed on to go back (menus, pickers and dialogs keep their own);
// - the wheel over a combo box or spin box that has no focus scrolls the page
//   holding it and leaves its value alone; the wheel no longer gives them focus;
// - Tab in a multi-line field moves the focus on instead of typing a tab.
// Installing twice changes nothing.
void installDesktopHabits(QApplication& app);

} // namespace quorvane
