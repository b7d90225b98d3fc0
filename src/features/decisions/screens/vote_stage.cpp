/*
 * Turns a group's decisions into the rows of one process-page tab. voteStage walks the tab's
 * sub-sections in order, keeps the decisions that placeOf assigns to each and that pass the
 * filter, sorts them by latest step and wraps each as a keyed row. A row holds a builder function,
 * not a widget: when run, it creates a VoteListItem from its own copy of the decision. Tapping
 * that item goes through pushFrom to the router. After that, tick alone changes an item, rewriting
 * its state line for a new instant.
 */
#include "vote_stage.h"

#include "core/api.h"
#include "core/route_path.h"
#include "decision_widgets.h"
#include "features/decisions/vote_lines.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvane {

namespace {

// The label is created without a parent; the layout it is added to hands it to the row widget,
// which then owns it. The colour goes through the palette, so it applies to this label without a
// style sheet.
QLabel* line(const QString& text, QRgb color, int delta, QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(kitFont(delta, weight));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(color));
    label->setPalette(pal);
    return label;
}

// The status icon: a glyph that the common desktop fonts carry, in a
// circle of the status colour.
QString statusGlyph(DecisionStatus status) {
    switch (status) {
    case DecisionStatus::proposal:
        return QStringLiteral("✱");
    case DecisionStatus::presenting:
        return QStringLiteral("◉");
    case DecisionStatus::paragraphs:
        return QStringLiteral("☰");
    case DecisionStatus::articles:
        return QStringLiteral("⚖");
    case DecisionStatus::drafting:
        return QStringLiteral("✎");
    case DecisionStatus::validating:
        return QStringLiteral("✔");
    case DecisionStatus::open:
        return QStringLiteral("☑");
    case DecisionStatus::raised:
        return QStringLiteral("↑");
    case DecisionStatus::passed:
        return QStringLiteral("✓");
    // Rejected, lapsed and cancelled end here, as does any status without a case above, so the
    // icon is never blank.
    default:
        return QStringLiteral("⊘");
    }
}

} // namespace

VoteListItem::VoteListItem(const DecisionView& d, std::function<void()> onTap, VoteStage stage,
                           const QDateTime& now, QWidget* parent)
    : QWidget(parent), m_decision(d), m_stage(stage), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("vote-item-") + d.id);
    setCursor(Qt::PointingHandCursor);
    // Strong focus lets the row be reached by Tab as well as by click, which keyPressEvent needs
    // to receive Enter and Space.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(d.title);
    const QRgb color = rowStatusColor(d.status);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 10, 10);
    row->setSpacing(12);
    auto* icon = new QLabel(statusGlyph(d.status));
    icon->setObjectName(QStringLiteral("vote-status-icon"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(36, 36);
    // The same status colour is used twice: at 12% opacity for the disc and in full for the glyph.
    // The 18px radius is half of the fixed 36px side, which makes the square label a circle;
    // change the two together.
    QColor tint = Palette::of(color);
    tint.setAlphaF(0.12);
    // HexArgb keeps the alpha channel in the colour name; the plain name() form would drop it and
    // paint a solid disc under a glyph of the same colour.
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 18px; color: %2;")
                            .arg(tint.name(QColor::HexArgb), Palette::of(color).name()));
    icon->setFont(kitFont(1, QFont::Bold));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(line(d.title, Palette::text, 0, QFont::Bold));
    texts->addWidget(
        line(voteKindLine(d) + QStringLiteral(" · ") + voteDay(d.createdAt), Palette::muted, -1));
    // This label is kept in a member because tick rewrites it later; the other texts stay as
    // built.
    m_state = line(voteStateLine(d, stage, now), color, -1);
    m_state->setObjectName(QStringLiteral("vote-state-line"));
    texts->addWidget(m_state);
    row->addLayout(texts, 1);
    auto* chevron = new QLabel;
    chevron->setPixmap(Icons::chevronRight(Palette::of(Palette::muted)).pixmap(18, 18));
    row->addWidget(chevron);
}

QString VoteListItem::stateLine() const {
    return m_state->text();
}

void VoteListItem::tick(const QDateTime& now) {
    // Works from the decision and stage stored at construction, so only the passing of time can
    // alter the text here. A changed decision needs a new row.
    const QString text = voteStateLine(m_decision, m_stage, now);
    if (text != m_state->text()) m_state->setText(text);
}

void VoteListItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Palette::of(hasFocus() ? Palette::indigo : Palette::border));
    p.setBrush(Palette::of(Palette::white));
    // The half-pixel inset centres the one-pixel pen on whole pixels and keeps the border inside
    // the widget: a 100 by 60 row is outlined from 0.5 to 99.5 and from 0.5 to 59.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

void VoteListItem::mouseReleaseEvent(QMouseEvent* event) {
    // The release must still be inside the row, so pressing and then dragging off it cancels the
    // tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_onTap)
        m_onTap();
    QWidget::mouseReleaseEvent(event);
}

void VoteListItem::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && m_onTap) {
        m_onTap();
        return;
    }
    // Keys not used here go to the base class, which ignores them so that the parent can handle
    // them, for example to scroll.
    QWidget::keyPressEvent(event);
}

void pushFrom(QWidget* context, const QString& location) {
    // Without a router for this context the call does nothing.
    if (Router* router = Router::forNavigation(context)) router->push(location);
}

ProcessSub voteSub(VoteSub sub, std::vector<ProcessRow> items,
                   const std::map<VoteSub, QString>& labels) {
    const auto it = labels.find(sub);
    return ProcessSub{subName(sub), it != labels.end() ? it->second : subLabel(sub), subColor(sub),
                      std::move(items)};
}

ProcessStage voteStage(QWidget* context, const std::vector<DecisionView>& decisions,
                       const ProcessFilter& filter, const QString& groupId, VoteStage stage,
                       const QString& label, std::map<VoteSub, std::vector<ProcessRow>> extra,
                       std::map<VoteSub, QString> labels) {
    // This order is the order of the sub-sections in the tab. Proposals give running, drafting,
    // validating, accepted, refused; the other stages give running, accepted, refused.
    std::vector<VoteSub> subs{VoteSub::running};
    if (stage == VoteStage::proposals)
        subs.insert(subs.end(), {VoteSub::drafting, VoteSub::validating});
    subs.insert(subs.end(), {VoteSub::accepted, VoteSub::refused});

    ProcessStage out{stageName(stage), label, {}};
    QPointer<QWidget> ctx(context);
    for (VoteSub sub : subs) {
        // Pointers into the caller's vector are enough here, since they are used only before this
        // function returns.
        std::vector<const DecisionView*> kept;
        for (const DecisionView& d : decisions) {
            // placeOf gives one sub-section per stage, so a decision appears at most once within a
            // tab, though it may appear in several tabs.
            if (placeOf(d, stage) != sub) continue;
            const auto made = voteMade(d);
            if (!filter.inPeriod(made)) continue;
            // The searchable text. The spaces keep the end of one part from joining the start of
            // the next and producing a false match.
            const QString text = d.title + QLatin1Char(' ') + d.id + QLatin1Char(' ') +
                                 d.description.value_or(QString()) + QLatin1Char(' ') +
                                 voteKindLine(d);
            if (filter.hit(text, made)) kept.push_back(&d);
        }
        // Newest step first. The stable sort leaves decisions with equal steps in the order they
        // were received, so they don't swap places between rebuilds.
        std::stable_sort(kept.begin(), kept.end(),
                         [](const DecisionView* a, const DecisionView* b) {
                             return voteLast(*a) > voteLast(*b);
                         });
        std::vector<ProcessRow> rows;
        // The builder may run after this function has returned, so it captures the decision by
        // value, not the pointer, along with the filter's instant for the first state line.
        for (const DecisionView* d : kept) {
            // The row stays while the decision it shows does.
            rows.emplace_back(
                QStringLiteral("vote|") + d->id + QLatin1Char('|') + decisionShown(*d),
                [ctx, decision = *d, groupId, stage, now = filter.now]() -> QWidget* {
                    const QString to =
                        RoutePath("/groups").id(groupId).add("votes").id(decision.id).text();
                    return new VoteListItem(
                        decision,
                        [ctx, to] {
                            // The guarded pointer becomes null when the context widget is
                            // destroyed, so a late tap is dropped.
                            if (ctx) pushFrom(ctx, to);
                        },
                        stage, now);
                });
        }
        // Extra rows are appended as given: neither the filter nor the sort above touches them.
        if (auto it = extra.find(sub); it != extra.end())
            rows.insert(rows.end(), it->second.begin(), it->second.end());
        out.subs.push_back(voteSub(sub, std::move(rows), labels));
    }
    return out;
}

} // namespace quorvane
