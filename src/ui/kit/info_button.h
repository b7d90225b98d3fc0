#pragma once

#include <QList>
#include <QToolButton>
#include <functional>

namespace quorvane {

// One view of an explanation, made anew each time the sheet opens (a widget
// belongs to the one sheet that shows it).
using InfoView = std::function<QWidget*()>;
QList<QWidget*> makeViews(const QList<InfoView>& views);

// A compact indigo "i" button; a press opens the explanation sheet with the
// title and the views.
class InfoButton final : public QToolButton {
    Q_OBJECT
public:
    InfoButton(QString title, QList<InfoView> info, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }

    static QString tooltipFor(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QList<InfoView> m_info;
};

} // namespace quorvane
