#pragma once

#include "features/help/help_topic.h"
#include "ui/kit/info_button.h"

#include <QToolButton>

namespace quorvane {

// The information button of a screen's top bar that shows chosen sections of
// one tab of the help document, after views of the screen's own. The document
// is read anew on every press; when it cannot be read the press shows nothing.
class DocInfoButton final : public QToolButton {
    Q_OBJECT
public:
    DocInfoButton(QString title, QString tab, QStringList sections, QList<InfoView> extra = {},
                  QWidget* parent = nullptr);
    explicit DocInfoButton(const HelpTopic& topic, QList<InfoView> extra = {},
                           QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    // The views the sheet shows, newly made: the extra views, then the sections.
    QList<QWidget*> views() const;

private:
    void open();

    QString m_title;
    QString m_tab;
    QStringList m_sections;
    QList<InfoView> m_extra;
};

} // namespace quorvane
