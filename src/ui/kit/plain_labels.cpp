/*
 * An application-wide event filter switches a QLabel from Qt::AutoText to Qt::PlainText when it is
 * polished. The filter is a named child of the application, which owns it and lets a second call
 * find it and return.
 */
#include "plain_labels.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>

namespace quorvane {

namespace {
class PlainLabels final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Polish comes before a widget is first shown or laid out.
        if (event->type() == QEvent::Polish)
            if (auto* label = qobject_cast<QLabel*>(watched);
                label && label->textFormat() == Qt::AutoText)
                label->setTextFormat(Qt::PlainText);
        // The event is only observed, so the label still gets its own polish.
        return false;
    }
};
} // namespace

void usePlainLabels(QApplication& app) {
    const QString name = QStringLiteral("quorvane-plain-labels");
    if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
    auto* filter = new PlainLabels(&app);
    filter->setObjectName(name);
    app.installEventFilter(filter);
}

} // namespace quorvane
