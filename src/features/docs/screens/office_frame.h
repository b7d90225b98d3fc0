#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

namespace quorvane {

class Timers;

// The page that shows or edits one document, seen from its hosts (the viewer
// and the editor): JSON texts both ways.
class OfficeFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Reaches the page only once it said "ready"; anything earlier is
    // dropped, since the hosts send "load" again on each "ready".
    virtual void send(const QString& jsonText) = 0;

signals:
    // Every message of the page, as its JSON text, and the frame's own
    // "error" when the page cannot start or its renderer stops.
    void message(const QString& jsonText);
    // Paste was asked from the keyboard while the page had the focus.
    void pasteShortcut();
};

// Makes the frame of an office page ("docs.html", "sheets.html", "pdf.html").
using OfficeFrameMaker = std::function<OfficeFrame*(const QString& page)>;

// Frames on the web view host, started as they are made; with the tests'
// timers when given.
OfficeFrameMaker webOfficeFrames(Timers* timers = nullptr);

// A centred text in place of a document: light grey on a viewer's dark
// ground unless another colour is given.
QWidget* officeNotice(const QString& text, const QString& key, QRgb color = 0xFFC8CCD2);
// A centred running bar, the bar itself under the key.
QWidget* officeProgress(const QString& key);

} // namespace quorvane
