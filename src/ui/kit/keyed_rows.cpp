#include "keyed_rows.h"

#include <QSet>
#include <QVBoxLayout>
#include <vector>

namespace quorvane {

KeyedRows::KeyedRows(int spacing, QWidget* parent) : QWidget(parent) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
}

void KeyedRows::show(const std::vector<Part>& entries) {
    QStringList order;
    order.reserve(qsizetype(entries.size()));
    QSet<QString> seen;
    seen.reserve(qsizetype(entries.size()));
    // The first of each key, found once for both passes below.
    std::vector<bool> first(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const Part& e = entries[i];
        if (seen.contains(e.key)) continue;
        seen.insert(e.key);
        first[i] = true;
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
    int index = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!first[i]) continue;
        const Part& e = entries[i];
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
        // The slot is looked at, not searched: a long list would search it for every row.
        QLayoutItem* slot = m_layout->itemAt(index);
        if (!slot || slot->widget() != w) {
            m_layout->removeWidget(w);
            m_layout->insertWidget(index, w);
        }
        ++index;
    }
    m_order = order;
}

} // namespace quorvane
