#pragma once

#include <QHash>
#include <QPointer>
#include <QRgb>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

class QVBoxLayout;

namespace quorvane {

// A column of rows, one per key. Showing a new list keeps the widget of every
// key that stays (its focus, hover and open panels with it) and updates it in
// place, makes widgets for new keys, deletes those of keys that went, and
// puts the rows in the order of the list. Keys are unique within a list;
// a repeated key keeps its first row.
class KeyedRows final : public QWidget {
    Q_OBJECT
public:
    explicit KeyedRows(int spacing = 4, QWidget* parent = nullptr);

    template <class T> struct Spec {
        std::function<QString(const T&)> key;
        std::function<QWidget*(const T&)> make;
        // Shows the item in the row of its key, also right after the row was
        // made and placed; without it a kept row shows what it was made with.
        std::function<void(QWidget*, const T&)> update{};
    };

    // A row under its key, for columns whose rows are of several kinds.
    struct Part {
        QString key;
        std::function<QWidget*()> make;
        std::function<void(QWidget*)> update{};
    };
    void show(const std::vector<Part>& parts);

    template <class T, class Items> void show(const Items& items, const Spec<T>& spec) {
        std::vector<Part> next;
        for (const T& item : items)
            next.push_back({spec.key(item), [&spec, &item] { return spec.make(item); },
                            spec.update ? std::function<void(QWidget*)>(
                                              [&spec, &item](QWidget* w) { spec.update(w, item); })
                                        : std::function<void(QWidget*)>()});
        show(next);
    }

    QStringList keys() const { return m_order; }
    QWidget* row(const QString& key) const { return m_rows.value(key); }
    int count() const { return int(m_order.size()); }

private:
    QVBoxLayout* m_layout;
    QHash<QString, QPointer<QWidget>> m_rows;
    QStringList m_order;
};

// One row of a screen's menu: a badge in a tint of the accent, a title, a
// one-line subtitle, and what a tap does.
struct MenuEntry {
    QString key{};
    QString badge{};
    QRgb accent = 0;
    QString title{};
    QString subtitle{};
    std::function<void()> onTap{};
};

// The menu row of an entry for a KeyedRows column: made once under the
// entry's key, then given its new texts and action in place, so a row the
// user hovers or focuses stays the same widget. Row is built from the entry
// and has set(const MenuEntry&).
template <class Row> KeyedRows::Part menuRowPart(MenuEntry entry) {
    return {entry.key, [entry] { return new Row(entry); },
            [entry](QWidget* w) { static_cast<Row*>(w)->set(entry); }};
}

} // namespace quorvane
