#pragma once

#include <QAbstractListModel>
#include <QIcon>
#include <QListView>
#include <QStyledItemDelegate>
#include <optional>
#include <vector>

namespace quorvane {

// One line of a documents list: a section title, a grey note, or a row
// (DocsRow): icon, bold title, grey subtitle, chip, count, and a selected
// mark that, when absent, draws a chevron (the row opens on one tap).
struct DocsListItem {
    enum class Kind { section, note, row };
    Kind kind = Kind::row;
    QString key; // the item's identity across reloads
    QString title;
    QString subtitle;
    QString chip;
    std::optional<qint64> count;
    std::optional<bool> selected;
    QIcon icon;
    QColor titleColor;
    QColor background;

    bool operator==(const DocsListItem& o) const {
        return kind == o.kind && key == o.key && title == o.title && subtitle == o.subtitle &&
               chip == o.chip && count == o.count && selected == o.selected &&
               titleColor == o.titleColor && background == o.background &&
               icon.cacheKey() == o.icon.cacheKey();
    }
};

// The items of a long documents list. show() updates by key: kept items stay
// rows of the model (changed ones are told as changed), new keys are inserted
// and gone ones removed, so the view keeps its scroll and its current row.
class DocsListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KeyRole = Qt::UserRole + 1, ItemRole };
    using QAbstractListModel::QAbstractListModel;

    void show(std::vector<DocsListItem> items);
    const DocsListItem* item(const QString& key) const;
    QModelIndex indexOf(const QString& key) const;
    QStringList keys() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<DocsListItem> m_items;
};

// Paints the items: rows rounded with 8 points below, selected ones with a
// light indigo fill and an indigo border.
class DocsListDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The list view of documents screens; tapped(key) for rows only.
class DocsListView final : public QListView {
    Q_OBJECT
public:
    explicit DocsListView(QWidget* parent = nullptr);
    DocsListModel& items() { return m_model; }

signals:
    void tapped(const QString& key);

private:
    DocsListModel m_model;
};

// Taps the item of `key` in `view` as a click would; false when there is no
// such item. For tests and for the keyboard.
bool tapDocsItem(DocsListView* view, const QString& key);

} // namespace quorvane
