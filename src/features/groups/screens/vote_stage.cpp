/*
 * Turns a group's decisions into one stage of the process list, split into sub-groups by where
 * each decision stands. Every kept decision becomes a row factory that builds a tappable item on
 * demand; a tap pushes the decision's page and reloads the list once that page closes. Factories
 * run after voteStage has returned, so they own copies of what they need and hold the context
 * widget only through QPointer.
 */
#include "vote_stage.h"

#include "core/api.h"
#include "ui/kit/theme.h"
#include "ui/router/router.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace quorvane {

namespace {

QLabel* line(const QString& text, QRgb color, int delta, QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(kitFont(delta, weight));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(color));
    label->setPalette(pal);
    return label;
}

// The parameters are taken by value so that they live in the coroutine frame, beyond the return of
// pushThenReload.
QCoro::Task<> waitThenReload(QPointer<QWidget> context, PushResult closed, Reload reload) {
    co_await closed;
    // The context may have been destroyed while the page was open; its reload must not run then.
    if (!context || !reload) co_return;
    co_await reload();
}

} // namespace

VoteListItem::VoteListItem(const DecisionView& d, std::function<void()> onTap, VoteStage,
                           QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("vote-item-") + d.id);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    layout->addWidget(line(d.title, Palette::text, 0, QFont::Bold));
    layout->addWidget(
        line(voteKindLine(d) + QStringLiteral(" · ") + voteDay(d.createdAt), Palette::muted, -1));
    const QRgb color = d.status == DecisionStatus::passed ? Palette::green : Palette::indigo;
    layout->addWidget(line(statusText(d.status), color, -1));
}

// A tap counts only if the left button is released inside the item, so dragging off it before
// release cancels. On an item 300 wide, a release at x = 310 does nothing.
void VoteListItem::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        m_onTap)
        m_onTap();
    QWidget::mouseReleaseEvent(event);
}

void pushThenReload(QWidget* context, const QString& location, Reload reload) {
    Router* router = Router::of(context);
    if (!router) return;
    PushResult closed = router->push(location);
    // The returned task is dropped on purpose: QCoro starts a coroutine at once, and it runs on
    // without its Task object.
    waitThenReload(QPointer<QWidget>(context), std::move(closed), std::move(reload));
}

// A label given by the caller wins over the default one; the name and colour depend on the
// sub-group alone.
ProcessSub voteSub(VoteSub sub, std::vector<ProcessRow> items,
                   const std::map<VoteSub, QString>& labels) {
    const auto it = labels.find(sub);
    return ProcessSub{subName(sub), it != labels.end() ? it->second : subLabel(sub), subColor(sub),
                      std::move(items)};
}

ProcessStage voteStage(QWidget* context, const std::vector<DecisionView>& decisions,
                       const ProcessFilter& filter, const QString& groupId, Reload reload,
                       VoteStage stage, const QString& label,
                       std::map<VoteSub, std::vector<ProcessRow>> extra,
                       std::map<VoteSub, QString> labels) {
    // The order here is the order of the output. The proposals stage gets running, drafting,
    // validating, accepted, refused; other stages get running, accepted, refused. A sub-group
    // without rows is still emitted.
    std::vector<VoteSub> subs{VoteSub::running};
    if (stage == VoteStage::proposals)
        subs.insert(subs.end(), {VoteSub::drafting, VoteSub::validating});
    subs.insert(subs.end(), {VoteSub::accepted, VoteSub::refused});

    ProcessStage out{stageName(stage), label, {}};
    QPointer<QWidget> ctx(context);
    for (VoteSub sub : subs) {
        // Pointers avoid copying while filtering and sorting; they point into decisions and must
        // not outlive this call.
        std::vector<const DecisionView*> kept;
        for (const DecisionView& d : decisions) {
            if (placeOf(d, stage) != sub) continue;
            const auto made = voteMade(d);
            if (!filter.inPeriod(made)) continue;
            // The filter searches the title, id, description and kind line as one text; the spaces
            // stop the end of one from joining the start of the next.
            const QString text = d.title + QLatin1Char(' ') + d.id + QLatin1Char(' ') +
                                 d.description.value_or(QString()) + QLatin1Char(' ') +
                                 voteKindLine(d);
            if (filter.hit(text, made)) kept.push_back(&d);
        }
        // Latest activity comes first, and decisions with equal times keep their incoming order.
        std::stable_sort(kept.begin(), kept.end(),
                         [](const DecisionView* a, const DecisionView* b) {
                             return voteLast(*a) > voteLast(*b);
                         });
        std::vector<ProcessRow> rows;
        for (const DecisionView* d : kept) {
            // The decision is copied into the factory, since the caller's vector may be gone when
            // the row is built.
            rows.push_back([ctx, decision = *d, groupId, reload, stage]() -> QWidget* {
                const QString to = QStringLiteral("/groups/") + Api::seg(groupId) +
                                   QStringLiteral("/votes/") + Api::seg(decision.id);
                return new VoteListItem(
                    decision,
                    [ctx, to, reload] {
                        if (ctx) pushThenReload(ctx, to, reload);
                    },
                    stage);
            });
        }
        // Extra rows follow the sorted ones as given, neither filtered nor sorted here. Those
        // filed under a sub-group this stage doesn't list, such as drafting outside proposals, are
        // not shown.
        if (auto it = extra.find(sub); it != extra.end())
            rows.insert(rows.end(), it->second.begin(), it->second.end());
        out.subs.push_back(voteSub(sub, std::move(rows), labels));
    }
    return out;
}

} // namespace quorvane
