/*
 * Turns a press into an information sheet: open() asks views() for new widgets and hands them with
 * the title to showInfo(). The constructors merely store what to show, so building a button reads
 * no document. A failed load travels from views() as an exception, which open() swallows; other
 * callers of views() must handle it themselves.
 */
#include "doc_info_button.h"

#include "help_section_view.h"
#include "ui/kit/icons.h"
#include "ui/kit/info_sheet.h"
#include "ui/kit/theme.h"

namespace quorvane {

DocInfoButton::DocInfoButton(QString title, QString tab, QStringList sections,
                             QList<InfoView> extra, QWidget* parent)
    : QToolButton(parent), m_title(std::move(title)), m_tab(std::move(tab)),
      m_sections(std::move(sections)), m_extra(std::move(extra)) {
    setObjectName(QStringLiteral("doc-info"));
    setToolTip(InfoButton::tooltipFor(m_title));
    setAccessibleName(toolTip());
    setIcon(Icons::info(Palette::of(Palette::indigo)));
    setIconSize(QSize(22, 22));
    setFixedSize(32, 32);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 16px; background: "
                                 "transparent; } QToolButton:hover { background: #EEF0FE; }"));
    connect(this, &QToolButton::clicked, this, &DocInfoButton::open);
}

DocInfoButton::DocInfoButton(const HelpTopic& topic, QList<InfoView> extra, QWidget* parent)
    : DocInfoButton(topic.title, topic.tab, topic.sections, std::move(extra), parent) {
    // Overrides the object name set by the constructor this one delegates to; a topic with an
    // empty key stays "doc-info".
    if (!topic.key.isEmpty()) setObjectName(topic.key);
}

QList<QWidget*> DocInfoButton::views() const {
    QList<QWidget*> out = makeViews(m_extra);
    HelpDoc doc;
    try {
        doc = HelpDoc::load();
    } catch (const std::exception&) {
        // An unreadable document shows nothing at all, not even the extra views.
        qDeleteAll(out);
        throw;
    }
    // These views are made without a parent, so the caller of views() has to take them over or
    // delete them.
    for (const HelpSection& s : doc.pick(m_tab, m_sections))
        out << new HelpSectionView(s, HelpSectionView::Style::sheet);
    return out;
}

void DocInfoButton::open() {
    QList<QWidget*> shown;
    try {
        shown = views();
    } catch (const std::exception&) {
        return;
    }
    showInfo(this, m_title, shown);
}

} // namespace quorvane
