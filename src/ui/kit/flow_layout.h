#pragma once

#include <QLayout>
#include <QList>

namespace quorvane {

// Lays its items out in rows, a new row wherever the width runs out; each
// row against the right edge when asked. The gap between items, across and
// down, is the layout's spacing.
class FlowLayout final : public QLayout {
    Q_OBJECT
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    void setRightAligned(bool right);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // The height the items take in that width; places them when asked.
    int arrange(const QRect& rect, bool place) const;
    int gap() const;

    QList<QLayoutItem*> m_items;
    bool m_right = false;
};

} // namespace quorvane
