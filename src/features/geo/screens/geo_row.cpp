/*
 * Builds a tappable list row from child widgets and paints its frame by hand. The constructor
 * creates the labels, the pick button and the chevron once, then passes its arguments to set(),
 * which fills them in and can be called again later. The press handlers look into m_args at the
 * moment of the press, so a new set() takes effect without reconnecting signals.
 */
#include "geo_row.h"

#include "ui/kit/icons.h"
#include "ui/kit/small_action.h"
#include "ui/kit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Titles and subtitles are names from the server: never markup.
QLabel* plainLabel(QRgb rgb) {
    // Made without a parent: the caller must put it in a layout, which gives it its owner.
    auto* l = new QLabel;
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    // Presses on the text fall through to the row, which is the actual button.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Palette::of(rgb));
    l->setPalette(pal);
    return l;
}

} // namespace

GeoRow::GeoRow(Args args, QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 10, 10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = plainLabel(Palette::text);
    m_title->setFont(kitFont(0, QFont::Bold));
    texts->addWidget(m_title);
    m_subtitle = plainLabel(Palette::muted);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    // The pick action is read when pressed, so set() may change it later.
    m_pick = new SmallAction({.label = QStringLiteral("Alege"),
                              .onTap =
                                  [this] {
                                      if (m_args.onPick) m_args.onPick();
                                  },
                              .filled = true,
                              .color = Palette::indigo,
                              .key = QStringLiteral("geo-pick")});
    row->addWidget(m_pick, 0, Qt::AlignVCenter);
    auto* chevron = new QLabel;
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    chevron->setPixmap(Icons::chevronRight(Palette::of(Palette::muted)).pixmap(18, 18));
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Copied: the action may replace this row's arguments.
        if (auto tap = m_args.onTap) tap();
    });
    set(std::move(args));
}

void GeoRow::set(Args args) {
    m_args = std::move(args);
    setObjectName(m_args.key);
    m_title->setText(m_args.title);
    m_subtitle->setText(m_args.subtitle);
    // A hidden label takes no room, so a row without a subtitle shrinks to its title.
    m_subtitle->setVisible(!m_args.subtitle.isEmpty());
    m_pick->setVisible(bool(m_args.onPick));
    setAccessibleName(m_args.title);
    setAccessibleDescription(m_args.subtitle);
}

QString GeoRow::title() const {
    return m_title->text();
}

QString GeoRow::subtitle() const {
    return m_subtitle->text();
}

QSize GeoRow::sizeHint() const {
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

void GeoRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Palette::of(hasFocus() ? Palette::indigo : Palette::border));
    p.setBrush(underMouse() ? QColor(0xF5, 0xF6, 0xF8) : Palette::of(Palette::white));
    // The half-pixel inset centres the one-pixel outline on whole pixels: a row 200 wide is
    // outlined from 0.5 to 199.5, which keeps the line sharp and inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace quorvane
