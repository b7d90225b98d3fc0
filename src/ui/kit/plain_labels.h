#pragma once

class QApplication;

namespace quorvane {

// Every QLabel of the application shows its text as plain text unless its
// creator set a format itself: titles, names and messages come from the server
// and other members, and Qt's automatic format would render "<h1>" in one as
// a heading. A label that shows markup of our own says Qt::RichText (InfoLine).
// Applied when a label is first polished, so labels the screens build need no
// call of their own. Installed once on the application.
void usePlainLabels(QApplication& app);

} // namespace quorvane
