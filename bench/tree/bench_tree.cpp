// A thousand viewers on the simulated tree: joins (a 10 s burst or Poisson
// arrivals), a crashed depth-1 relay, 5 % of the relays (chosen at random)
// crashing at once, and churn of one clean leave a second, with and without
// standby parents. A crash is noticed by the orphans' stall watchdog, a leave
// by the server at once. All times are virtual; the figures are the tree's,
// not the machine's.

#include "sim_network.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

using namespace quorvane;
using namespace quorvane::sim;

namespace {

// The slowest link a viewer can draw. The healing targets use twice this value, 140 ms, as one
// round trip, so the draw and the targets have to share it.
constexpr int kMaxLatencyMs = 70;
// Set on the engines and also the first term of the standby healing target, so changing it moves
// both together.
constexpr int kStandbyStallMs = 1500;

struct Options {
    int viewers = 1000;
    bool poisson = false;
    bool standby = false;
};

// Sorts a copy and takes the value at index q * n, rounded down: of 10 values p50 is index 5 and
// p95 is index 9. The clamp keeps the index inside the list, and the figure in brackets is the
// number of values.
QString quantiles(std::vector<qint64> v) {
    if (v.empty()) return QStringLiteral("-");
    std::sort(v.begin(), v.end());
    auto at = [&](double q) {
        return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
    };
    return QStringLiteral("p50 %1 ms, p95 %2 ms, max %3 ms (%4)")
        .arg(at(0.5))
        .arg(at(0.95))
        .arg(v.back())
        .arg(v.size());
}

void verdict(const char* what, qint64 value, qint64 target) {
    std::printf("    %s: %lld ms, target %lld ms: %s\n", what, (long long)value, (long long)target,
                value <= target ? "met" : "MISSED");
}

// One scenario's network and its bookkeeping. The fixed seeds make the bench's draws repeat from
// one run to the next. viewers and relays keep the ids of nodes that have left or crashed; only
// gone marks them, so any loop after the first crash has to look there.
struct Run {
    SimNetwork net{7};
    std::mt19937 random{11};
    QStringList viewers;
    QStringList relays;
    QStringList gone;
    std::map<QString, qint64> joinedAt;

    // Asks both sides: gone says what the bench has done to the node, parentOf whether the server
    // has a place for it.
    bool inTree(const QString& id) {
        return !gone.contains(id) && net.server().parentOf(id).has_value();
    }

    // Steps the clock until every watched node shows the program again (the
    // time since its loss is recorded) or limitMs pass with nothing left to do.
    std::vector<qint64> heal(std::map<QString, qint64>& watched, qint64 limitMs) {
        std::vector<qint64> out;
        const qint64 from = net.clock().nowMs();
        // Recovery is looked for once per 50 ms step, so times are rounded up: a node that shows
        // the program again 120 ms after its loss is recorded with 150 ms. What is still in
        // watched at the end never healed, and the caller can count it there.
        while (!watched.empty() && net.clock().nowMs() - from < limitMs) {
            net.run(50);
            collect(watched, out);
        }
        report(watched);
        return out;
    }

    void collect(std::map<QString, qint64>& watched, std::vector<qint64>& out) {
        for (auto it = watched.begin(); it != watched.end();) {
            // A node that has itself left since is dropped without a time; it counts neither as
            // healed nor as failed.
            if (gone.contains(it->first)) {
                it = watched.erase(it);
            } else if (net.showsProgram(it->first)) {
                out.push_back(net.clock().nowMs() - it->second);
                it = watched.erase(it);
            } else {
                ++it;
            }
        }
    }

    void report(const std::map<QString, qint64>& unhealed) {
        if (unhealed.empty()) return;
        std::printf("    %zu never healed\n", unhealed.size());
        if (!getenv("BENCH_TREE_DEBUG")) return;
        for (const auto& [id, since] : unhealed)
            std::printf("      %s %s under %s, failovers %d\n", qPrintable(id),
                        qPrintable(nodeStatusName(net.engine(id).status())),
                        qPrintable(net.server().parentOf(id).value_or("-")),
                        net.engine(id).failovers());
    }

    // Must be called before the parents are killed or leave, while the server still lists their
    // children. A child that is itself among the parents is left out, since it won't heal: if A
    // and B crash and B hangs under A, only B's children and A's others are watched.
    std::map<QString, qint64> childrenOf(const QStringList& parents) {
        std::map<QString, qint64> out;
        for (const auto& p : parents)
            for (const auto& c : net.server().childrenOf(p))
                if (!parents.contains(c)) out[c] = net.clock().nowMs();
        return out;
    }

    // Gives out standby parents and then runs two virtual seconds so that they can connect; the
    // two figures show how many made it in that time.
    void standbys() {
        const int given = net.server().assignStandbys();
        net.run(2000);
        int ready = 0;
        for (const auto& id : viewers)
            if (!gone.contains(id) && net.engine(id).standbyReady()) ++ready;
        std::printf("standby parents: %d given, %d ready\n", given, ready);
    }

    void tree(const char* when) {
        std::map<int, int> depths;
        int showing = 0, present = 0;
        for (const auto& id : viewers) {
            if (gone.contains(id)) continue;
            ++present;
            ++depths[net.server().depthOf(id)];
            if (net.showsProgram(id)) ++showing;
        }
        std::printf("%s: depths", when);
        for (const auto& [d, n] : depths)
            std::printf(" %d:%d", d, n);
        std::printf("; showing the program %d of %d; waiting at the server %lld\n", showing,
                    present, (long long)net.server().waiting().size());
    }
};

// Joins all viewers, then crashes one relay, then a twentieth of the relays, then lets 30 viewers
// leave. The stages share one tree, so each starts from what the one before left behind.
void scenario(const Options& o) {
    std::printf("\n== %d viewers, %s arrivals, %s ==\n", o.viewers,
                o.poisson ? "Poisson" : "10 s burst",
                o.standby ? "with standby (1.5 s)" : "without standby");
    Run r;
    r.net.addSource("S", {.maxChildren = 4, .latencyMs = 15});
    // The rate is per millisecond: 1,000 viewers give 1000 / 60000, a mean gap of 60 ms, so the
    // arrivals spread over about a minute.
    std::exponential_distribution<double> gaps(double(o.viewers) / 60000.0);
    const qint64 start = r.net.clock().nowMs();
    const qint64 messagesBefore = r.net.server().messagesSent();
    std::map<QString, qint64> liveAt;
    qint64 nextAt = start;
    for (int i = 0; i < o.viewers; ++i) {
        const QString id = QStringLiteral("v%1").arg(i);
        const bool leaf = std::uniform_real_distribution<double>(0, 1)(r.random) < 0.3;
        const int latency =
            10 + int(std::uniform_int_distribution<int>(0, kMaxLatencyMs - 10)(r.random));
        // In a burst of 1,000, viewer 500 is due at 5,000 ms. The gap below is drawn even when it
        // isn't used, so viewer i gets the same role and latency in every scenario of the same
        // size.
        const qint64 at = o.poisson ? nextAt : start + qint64(i) * 10000 / o.viewers;
        nextAt += qint64(gaps(r.random));
        // The clock moves at least 50 ms at a time, and viewers already due join without moving
        // it. With 10 ms between arrivals they come in groups of five, so joinedAt is read from
        // the clock and not from the due time.
        if (at > r.net.clock().nowMs()) r.net.run(std::max<qint64>(50, at - r.net.clock().nowMs()));
        r.net.addViewer(id, {.maxChildren = leaf ? 0 : 3, .latencyMs = latency, .loss = 0.02});
        if (o.standby) r.net.engine(id).standbyStallTimeoutMs = kStandbyStallMs;
        r.viewers << id;
        if (!leaf) r.relays << id;
        r.joinedAt[id] = r.net.clock().nowMs();
        // Only the first time a viewer goes live is its join time; the check keeps a later
        // reconnection from overwriting it.
        QObject::connect(&r.net.engine(id), &P2PEngine::changed, [&r, &liveAt, id] {
            if (!liveAt.count(id) && r.net.engine(id).status() == NodeStatus::live)
                liveAt[id] = r.net.clock().nowMs() - r.joinedAt[id];
        });
    }
    // Waits up to 80 * 250 ms = 20 virtual seconds for the last viewers, and stops as soon as all
    // have been live.
    for (int i = 0; i < 80 && liveAt.size() < std::size_t(o.viewers); ++i)
        r.net.run(250);
    const double joinSeconds = double(r.net.clock().nowMs() - start) / 1000;
    std::vector<qint64> joins;
    for (const auto& [id, ms] : liveAt)
        joins.push_back(ms);
    const qint64 negotiation = joins.empty() ? 0 : *std::max_element(joins.begin(), joins.end());
    std::printf("join time: %s; %d leaves moved down for relays\n", qPrintable(quantiles(joins)),
                r.net.server().leavesMoved());
    r.tree("after joining");
    int deepest = 0;
    for (const auto& id : r.viewers)
        deepest = std::max(deepest, r.net.server().depthOf(id));
    std::printf("    joined: %zu of %d; depth %d, target 7: %s\n", liveAt.size(), o.viewers,
                deepest, deepest <= 7 && int(liveAt.size()) == o.viewers ? "met" : "MISSED");
    std::printf("server messages per second while joining: %.0f\n",
                double(r.net.server().messagesSent() - messagesBefore) / joinSeconds);

    // Healing targets: the threshold, the watchdog's sampling and one
    // negotiation (the longest join) without standby; the standby threshold,
    // its sampling, the server's hold and one round trip with it.
    const qint64 target = o.standby ? kStandbyStallMs + P2PEngine::kWatchdogMs +
                                          TreeServer::kStallHoldMs + 2 * kMaxLatencyMs
                                    : 10000 + 4 * P2PEngine::kWatchdogMs + negotiation;
    // A clean leave needs no stall to be noticed, so its target has no threshold or watchdog time:
    // one round trip of 140 ms with a standby, one negotiation without.
    const qint64 leaveTarget = o.standby ? 2 * kMaxLatencyMs : negotiation;
    auto judge = [&](const std::vector<qint64>& healed, std::size_t orphans, qint64 bound) {
        std::printf("    recovery %s\n", qPrintable(quantiles(healed)));
        const qint64 worst = healed.empty() ? 0 : *std::max_element(healed.begin(), healed.end());
        if (healed.size() < orphans) std::printf("    healed %zu of %zu\n", healed.size(), orphans);
        verdict("slowest", healed.size() < orphans ? -1 : worst, bound);
    };
    if (o.standby) r.standbys();

    // Only relays with children will do, because the crash of a childless one leaves no orphans to
    // time. If there are none, this stage is skipped.
    QStringList depthOne;
    for (const auto& id : r.relays)
        if (r.net.server().depthOf(id) == 1 && !r.net.server().childrenOf(id).isEmpty())
            depthOne << id;
    if (!depthOne.isEmpty()) {
        const QString victim =
            depthOne[std::uniform_int_distribution<int>(0, int(depthOne.size()) - 1)(r.random)];
        auto orphans = r.childrenOf({victim});
        // Kept now because heal empties the map as the orphans recover.
        const std::size_t count = orphans.size();
        std::printf("crash of depth-1 relay %s (%zu children), noticed by stall:\n",
                    qPrintable(victim), count);
        r.net.kill(victim);
        r.gone << victim;
        judge(r.heal(orphans, 30000), count, target);
        r.net.run(5000);
        r.tree("    then");
    }
    // Given out anew, since the crash and the healing have changed who hangs under whom.
    if (o.standby) r.standbys();

    QStringList candidates;
    for (const auto& id : r.relays)
        if (r.inTree(id)) candidates << id;
    std::shuffle(candidates.begin(), candidates.end(), r.random);
    // The first 5 % of a shuffled list is a random choice without repeats: 690 relays give 34
    // victims, and fewer than 20 still give one.
    const QStringList victims = candidates.mid(0, std::max<qsizetype>(1, candidates.size() / 20));
    auto orphans = r.childrenOf(victims);
    const std::size_t count = orphans.size();
    std::printf("crash of %lld random relays at once (%zu orphans), noticed by stall:\n",
                (long long)victims.size(), count);
    // The clock doesn't run between the kills, so the relays all crash at the same virtual moment.
    for (const auto& v : victims) {
        r.net.kill(v);
        r.gone << v;
    }
    judge(r.heal(orphans, 40000), count, target);
    r.net.run(5000);
    r.tree("    then");
    if (o.standby) r.standbys();

    std::printf("churn, a random viewer leaves cleanly every second for 30 s:\n");
    // Lives across all 30 leaves, so an orphan that needs longer than a second is still followed
    // while the next viewers go.
    std::map<QString, qint64> watched;
    std::vector<qint64> churn;
    for (int i = 0; i < 30; ++i) {
        QStringList present;
        for (const auto& id : r.viewers)
            if (r.inTree(id)) present << id;
        if (present.isEmpty()) break;
        const QString leaver =
            present[std::uniform_int_distribution<int>(0, int(present.size()) - 1)(r.random)];
        // emplace keeps the entry of a node already being watched, so one orphaned again before it
        // healed is timed from its first loss.
        for (const auto& [id, since] : r.childrenOf({leaver}))
            watched.emplace(id, since);
        r.net.leave(leaver);
        r.gone << leaver;
        // Twenty steps of 50 ms make up the second between two leaves.
        for (int step = 0; step < 20; ++step) {
            r.net.run(50);
            r.collect(watched, churn);
        }
        if (o.standby) r.net.server().assignStandbys();
    }
    auto rest = r.heal(watched, 15000);
    churn.insert(churn.end(), rest.begin(), rest.end());
    // The total is those healed plus those still in watched after the last 15 s: 58 healed and 2
    // left over make 60 orphans.
    judge(churn, churn.size() + watched.size(), leaveTarget);
    r.net.run(5000);
    r.tree("    then");
    std::printf("server messages per second overall: %.0f\n",
                double(r.net.server().messagesSent() - messagesBefore) /
                    (double(r.net.clock().nowMs() - start) / 1000));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    Options o;
    // An argument that isn't a number reads as 0 and so becomes the minimum of 10 viewers.
    if (argc > 1) o.viewers = std::max(10, atoi(argv[1]));
    // BENCH_TREE_ONLY=b, p or s runs the burst, Poisson or standby scenario alone.
    const char* only = getenv("BENCH_TREE_ONLY");
    // Only the first letter of the variable is compared. Both arrival patterns run without standby
    // here; the standby scenario below uses the burst, so it compares directly with the first.
    for (const bool poisson : {false, true})
        if (!only || (poisson ? *only == 'p' : *only == 'b')) scenario({o.viewers, poisson, false});
    if (!only || *only == 's') scenario({o.viewers, false, true});
    return 0;
}
