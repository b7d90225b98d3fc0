#include "stage_arrange.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace StageArrange {

std::optional<QRectF> rect(const StageLayout& layout, int index, QSizeF area, PipCorner corner,
                           double gap) {
    const double W = area.width(), H = area.height();
    if (index < 0 || index >= layout.cells.size()) return std::nullopt;
    if (!(W > 0) || !(H > 0) || !std::isfinite(W) || !std::isfinite(H)) return std::nullopt;
    const LayoutCell& cell = layout.cells[index];
    if (StageLayouts::isPip(layout) && index != 0) {
        const double tw = cell.w * W;
        const double th = std::min(4.0 / 3.0 * tw, 0.6 * H);
        const double m = 0.02 * W;
        const double step = tw + m;
        const double fit = step > 0 ? std::floor((W - m) / step) : 1.0;
        const qint64 p =
            std::isfinite(fit) ? std::clamp<qint64>(qint64(std::min(fit, 1e9)), 1, 1000000000) : 1;
        const qint64 k = index - 1;
        const qint64 c = k % p, r = k / p;
        const bool left = corner == PipCorner::bottomLeft || corner == PipCorner::topLeft;
        const bool top = corner == PipCorner::topLeft || corner == PipCorner::topRight;
        const double x = left ? m + c * step : W - m - tw - c * step;
        const double y = top ? m + r * (th + m) : H - m - th - r * (th + m);
        return QRectF(QPointF(x, y), QPointF(x + tw, y + th));
    }
    const double l = cell.x * W + gap, t = cell.y * H + gap;
    return QRectF(QPointF(l, t), QPointF(l + cell.w * W - 2 * gap, t + cell.h * H - 2 * gap));
}

QList<qint64> moved(const QList<qint64>& order, qint64 id, int index) {
    const qsizetype i = order.indexOf(id);
    if (i < 0 || index < 0 || index >= order.size() || index == i) return order;
    QList<qint64> out = order;
    out[i] = order[index];
    out[index] = id;
    return out;
}

QList<qint64> callOrder(const QList<qint64>& ids, qint64 me, std::optional<int> position) {
    if (!ids.contains(me)) return ids;
    QList<qint64> others = ids;
    others.removeAll(me);
    const int seat = std::clamp(position.value_or(int(others.size())), 0, int(others.size()));
    others.insert(seat, me);
    return others;
}

QList<QList<qint64>> pairOrders(const QList<qint64>& ids) {
    if (ids.size() == 2) return {{ids[1], ids[0]}, ids};
    return {ids};
}

QList<StagePerson> ranked(const QList<StagePerson>& people, const QList<qint64>& order) {
    QList<std::pair<qint64, qsizetype>> ranks;
    for (qsizetype j = 0; j < people.size(); ++j) {
        const qsizetype at = order.indexOf(people[j].id); // first position of a repeated id
        ranks.push_back({at >= 0 ? qint64(at) : qint64(order.size() + j), j});
    }
    std::stable_sort(ranks.begin(), ranks.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<StagePerson> out;
    for (const auto& [rank, j] : ranks)
        out.push_back(people[j]);
    return out;
}

} // namespace StageArrange

namespace {

QList<qint64> idsOf(const QList<StagePerson>& people) {
    QList<qint64> ids;
    for (const auto& p : people)
        ids.push_back(p.id);
    return ids;
}

bool screenIsMine(const StageFacts& f) {
    if (f.screenUserId) return *f.screenUserId == f.myUserId;
    return f.presentDocId.has_value();
}

} // namespace

QList<StagePerson> stageNatural(const StageFacts& f) {
    QList<StagePerson> out;
    StagePerson creator;
    const Json* id = read::find(f.live, "creatorId");
    creator.id = id ? read::clampedInteger(*id).value_or(StagePerson::kUnknownCreator)
                    : StagePerson::kUnknownCreator;
    const Json* name = read::find(f.live, "creatorName");
    creator.name = name && name->is_string() ? qs(name->get<std::string>()) : QString();
    creator.renderer = f.programRenderer;
    creator.mirror = f.isSource;
    out.push_back(creator);
    for (const auto& s : f.stage) {
        StagePerson p;
        p.id = s.userId;
        const bool me = s.userId == f.myUserId;
        p.name = me ? QStringLiteral("Tu") : s.name;
        if (s.video && f.guestRenderer) p.renderer = f.guestRenderer(s.slot);
        p.mirror = me;
        p.muted = s.muted;
        out.push_back(p);
    }
    return out;
}

QList<StagePerson> stagePeople(const StageFacts& f) {
    const auto natural = stageNatural(f);
    const auto order = f.orderFor ? f.orderFor(idsOf(natural)) : QList<qint64>();
    return StageArrange::ranked(natural, order);
}

std::optional<StageLayout> screenLayout(const StageFacts& f, int n) {
    if (auto l = StageLayouts::byId(f.screenView.layoutId); l && l->n == n) return l;
    return StageLayouts::pick(n == 2 ? std::optional(QStringLiteral("n2-pip")) : std::nullopt, n);
}

QList<StagePerson> screenPeople(const StageFacts& f, QObject* screen, bool all) {
    const bool mine = screenIsMine(f);
    StagePerson tile;
    tile.id = StagePerson::kScreenId;
    tile.name = f.presentDocId && mine ? QStringLiteral("Document") : QStringLiteral("Ecran");
    tile.screen = screen;
    QList<StagePerson> full{tile};
    full.append(stageNatural(f));
    if (all) return full;

    QSet<qint64> show;
    const auto& view = f.screenView;
    if (view.full || (!mine && !f.privateLive))
        show = {StagePerson::kScreenId};
    else if (view.shown)
        show = *view.shown;
    else {
        show = {StagePerson::kScreenId};
        if (mine) show.insert(f.myUserId);
    }
    QList<StagePerson> kept;
    for (const auto& p : full)
        if (show.contains(p.id)) kept.push_back(p);
    if (view.order && view.order->size() == kept.size() &&
        std::all_of(kept.begin(), kept.end(),
                    [&](const StagePerson& p) { return view.order->contains(p.id); }))
        return StageArrange::ranked(kept, *view.order);
    return kept;
}

} // namespace quorvane
