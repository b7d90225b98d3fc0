#include "keyed_rows.h"

#include <QSet>
#include <QVBoxLayout>

namespace quorvane {

KeyedRows::KeyedRows(int spacing, QWidget* parent) : QWidget(parent) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
}

void KeyedRows::show(const std::vector<Part>& entries) {
    QStringList order;
    QSet<QString> seen;
    for (const Part& e : entries) {
        if (seen.contains(e.key)) continue;
        seen.insert(e.key);
        order << e.key;
    }
    // Rows whose key went first, so that the layout holds only rows that stay.
    // They leave the column at once, so that a search of the column finds
    // only rows that stay, and are deleted later, as a row's own callback may
    // have brought us here. They gather in one holder inside the window and
    // leave it together: taking each row out of the window on its own walks
    // the window's whole focus chain every time.
    QWidget* gone = nullptr;
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (seen.contains(it.key()) && it.value()) {
            ++it;
            continue;
        }
        if (QWidget* w = it.value()) {
            if (!gone) {
                gone = new QWidget(this);
                gone->hide();
            }
            m_layout->removeWidget(w);
            w->hide();
            w->setParent(gone);
        }
        it = m_rows.erase(it);
    }
    if (gone) {
        gone->setParent(nullptr);
        gone->deleteLater();
    }
    seen.clear();
    int index = 0;
    for (const Part& e : entries) {
        if (seen.contains(e.key)) continue;
        seen.insert(e.key);
        QWidget* w = m_rows.value(e.key);
        if (!w) {
            w = e.make();
            m_rows.insert(e.key, w);
            m_layout->insertWidget(index, w);
            // A row that hid itself on making (nothing to show) stays hidden.
            if (!w->testAttribute(Qt::WA_WState_ExplicitShowHide)) w->show();
        }
        // A new row too, once it is in place: the update may hide it.
        if (e.update) e.update(w);
        // Moving a row within the layout leaves the widget and its focus alone.
        if (m_layout->indexOf(w) != index) {
            m_layout->removeWidget(w);
            m_layout->insertWidget(index, w);
        }
        ++index;
    }
    m_order = order;
}

} // namespace quorvane
