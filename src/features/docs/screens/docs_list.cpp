/*
 * Keeps a keyed list of items in a model, paints them as cards and reports taps on rows. show()
 * edits m_items in place and announces each step, so the view can follow along. The delegate and
 * the click handler both reach the model's own item through ItemRole and itemAt(), without copying
 * it. tapDocsItem() sends mouse events to the viewport, so a tap made in code takes the same way
 * as a real click.
 */
#include "docs_list.h"

#include "ui/kit/icons.h"
#include "ui/kit/theme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quorvane {

// First drops the rows whose key is gone, then makes row i equal next[i] from the top down. From A
// B C to C A D: B is removed, C moves from row 1 to row 0, A is already in place, D is inserted at
// row 2. Keys must be unique in a list, because a row is removed only when its key is missing from
// the new one.
void DocsListModel::show(std::vector<DocsListItem> next) {
    QSet<QString> wanted;
    for (const auto& n : next)
        wanted.insert(n.key);
    // Backwards, so that an erase does not shift the rows still to be checked.
    for (int i = int(m_items.size()) - 1; i >= 0; --i)
        if (!wanted.contains(m_items[size_t(i)].key)) {
            beginRemoveRows({}, i, i);
            m_items.erase(m_items.begin() + i);
            endRemoveRows();
        }
    for (int i = 0; i < int(next.size()); ++i) {
        DocsListItem& want = next[size_t(i)];
        int at = -1;
        // Rows before i are settled, so the search starts at i and a found row can only move up.
        for (int j = i; j < int(m_items.size()); ++j)
            if (m_items[size_t(j)].key == want.key) {
                at = j;
                break;
            }
        if (at < 0) {
            beginInsertRows({}, i, i);
            m_items.insert(m_items.begin() + i, std::move(want));
            endInsertRows();
            // want has been moved from here, so the comparison below must not see it.
            continue;
        }
        if (at != i) {
            // Qt refuses a move onto the same row, hence the test above. As at is greater than i,
            // the erase leaves position i unchanged and i is the right destination for both calls.
            beginMoveRows({}, at, at, {}, i);
            DocsListItem moved = std::move(m_items[size_t(at)]);
            m_items.erase(m_items.begin() + at);
            m_items.insert(m_items.begin() + i, std::move(moved));
            endMoveRows();
        }
        // Icons are compared by cache key, so an item whose icon was built anew counts as changed
        // even if it looks the same.
        if (!(m_items[size_t(i)] == want)) {
            m_items[size_t(i)] = std::move(want);
            emit dataChanged(index(i), index(i));
        }
    }
}

// The pointer leads into m_items and holds only until the next show().
const DocsListItem* DocsListModel::item(const QString& key) const {
    for (const auto& it : m_items)
        if (it.key == key) return &it;
    return nullptr;
}

QModelIndex DocsListModel::indexOf(const QString& key) const {
    for (int i = 0; i < int(m_items.size()); ++i)
        if (m_items[size_t(i)].key == key) return index(i);
    return {};
}

QStringList DocsListModel::keys() const {
    QStringList out;
    for (const auto& it : m_items)
        out << it.key;
    return out;
}

int DocsListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant DocsListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_items.size())) return {};
    const DocsListItem& it = m_items[size_t(index.row())];
    switch (role) {
    // Accessibility gets the key as the name, so the readable title and subtitle go into the
    // description.
    case KeyRole:
    case Qt::AccessibleTextRole:
        return it.key;
    case Qt::DisplayRole:
        return it.title;
    case Qt::AccessibleDescriptionRole:
        return it.subtitle.isEmpty() ? it.title : it.title + QStringLiteral(", ") + it.subtitle;
    // A bare pointer into m_items: fetch it again for each use and do not keep it across show().
    case ItemRole:
        return QVariant::fromValue(static_cast<const void*>(&it));
    default:
        return {};
    }
}

namespace {
// An invalid index gives an empty variant and so a null pointer, which callers have to check.
const DocsListItem* itemAt(const QModelIndex& index) {
    return static_cast<const DocsListItem*>(
        index.data(DocsListModel::ItemRole).value<const void*>());
}
} // namespace

QSize DocsListDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const DocsListItem* it = itemAt(index);
    const int w = option.rect.width();
    if (!it) return {w, 0};
    switch (it->kind) {
    case DocsListItem::Kind::section:
        return {w, 36};
    case DocsListItem::Kind::note:
        return {w, 44};
    case DocsListItem::Kind::row:
        break;
    }
    // paint() leaves 10 of these pixels outside the card, so the cards are 44 or 60 high.
    return {w, it->subtitle.isEmpty() ? 54 : 70};
}

// The row is filled from both ends: icon on the left, then chevron, count and chip from the right,
// each moving `right` inwards, and the title gets what is left. In a row 300 wide starting at 0,
// with a chevron only, x ends at 51 and right at 263, leaving 212 for the text.
void DocsListDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const DocsListItem* it = itemAt(index);
    if (!it) return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    const QColor muted = Palette::of(Palette::muted);
    if (it->kind != DocsListItem::Kind::row) {
        const bool section = it->kind == DocsListItem::Kind::section;
        p->setFont(kitFont(section ? 0 : -1, section ? QFont::Bold : QFont::Normal));
        p->setPen(muted);
        p->drawText(r.adjusted(4, section ? 10 : 4, -4, section ? -6 : -4),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, it->title);
        p->restore();
        return;
    }
    // The inset of 1 keeps the border, which is drawn centred on the card's edge, inside the row;
    // the rest below is the gap to the next card.
    const QRectF card = QRectF(r).adjusted(1, 1, -1, -9);
    const bool selected = it->selected.value_or(false);
    const QColor indigo = Palette::of(Palette::indigo);
    QColor fill = it->background.isValid() ? it->background : Palette::of(Palette::white);
    // Selection wins over the item's own background.
    if (selected) fill = QColor(0xEE, 0xEF, 0xFE);
    p->setPen(selected ? QPen(indigo, 2) : QPen(Palette::of(Palette::border), 1));
    p->setBrush(fill);
    p->drawRoundedRect(card, 10, 10);

    int x = int(card.left()) + 12;
    const int mid = int(card.center().y());
    it->icon.paint(p, QRect(x, mid - 13, 26, 26));
    x += 26 + 12;
    int right = int(card.right()) - 12;
    if (!it->selected.has_value()) {
        Icons::chevronRight(muted).paint(p, QRect(right - 18, mid - 9, 18, 18));
        right -= 24;
    }
    // A count of 0 is still drawn, in the muted colour; only an absent count takes no room.
    if (it->count) {
        p->setFont(kitFont(0, QFont::Bold));
        p->setPen(*it->count ? Palette::of(Palette::text) : muted);
        const QString n = QString::number(*it->count);
        const int nw = p->fontMetrics().horizontalAdvance(n);
        p->drawText(QRect(right - nw, mid - 10, nw, 20), Qt::AlignVCenter, n);
        right -= nw + 10;
    }
    if (!it->chip.isEmpty()) {
        QFont f = kitFont(-2, QFont::Bold);
        p->setFont(f);
        // fontMetrics() measures the painter's current font, so the font is set before the width
        // is taken.
        const int cw = p->fontMetrics().horizontalAdvance(it->chip) + 16;
        const QRectF chip(right - cw, mid - 11, cw, 22);
        QColor tint = indigo;
        tint.setAlphaF(0.12);
        p->setPen(Qt::NoPen);
        p->setBrush(tint);
        p->drawRoundedRect(chip, 8, 8);
        p->setPen(indigo);
        p->drawText(chip, Qt::AlignCenter, it->chip);
        right -= cw + 10;
    }
    // A wide chip or count can push right past x; the width then stays at 0 instead of going
    // negative.
    const int textW = qMax(0, right - x);
    QFont title = kitFont(1, QFont::Bold);
    p->setFont(title);
    p->setPen(it->titleColor.isValid() ? it->titleColor : Palette::of(Palette::text));
    const QString t = p->fontMetrics().elidedText(it->title, Qt::ElideRight, textW);
    if (it->subtitle.isEmpty()) {
        p->drawText(QRect(x, mid - 11, textW, 22), Qt::AlignVCenter | Qt::TextSingleLine, t);
    } else {
        p->drawText(QRect(x, mid - 22, textW, 22), Qt::AlignVCenter | Qt::TextSingleLine, t);
        p->setFont(kitFont(-1));
        p->setPen(muted);
        p->drawText(QRect(x, mid, textW, 22), Qt::AlignTop | Qt::TextSingleLine,
                    p->fontMetrics().elidedText(it->subtitle, Qt::ElideRight, textW * 2));
    }
    p->restore();
}

// The model is both a member and a QObject child. Its destructor runs before the base class
// deletes its children and takes it off their list, so it is not deleted twice.
DocsListView::DocsListView(QWidget* parent) : QListView(parent), m_model(this) {
    setObjectName(QStringLiteral("docs-list"));
    setModel(&m_model);
    setItemDelegate(new DocsListDelegate(this));
    setUniformItemSizes(false);
    // The selected look comes from the item's own mark, not from the view's selection.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        const DocsListItem* it = itemAt(index);
        if (it && it->kind == DocsListItem::Kind::row) emit tapped(it->key);
    });
}

// True means the key was found. For a section or a note no tapped() follows, since the click
// handler lets only rows through.
bool tapDocsItem(DocsListView* view, const QString& key) {
    if (!view) return false;
    const QModelIndex index = view->items().indexOf(key);
    if (!index.isValid()) return false;
    // visualRect() is in viewport coordinates, so the item is scrolled into view before its centre
    // is used as the click point.
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QWidget* port = view->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, at, port->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, port->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent() delivers at once, so directly connected tapped() handlers have run when this
    // function returns.
    QApplication::sendEvent(port, &press);
    QApplication::sendEvent(port, &release);
    return true;
}

} // namespace quorvane
