// A thousand viewers on the simulated tree: joins (a burst and Poisson
// arrivals), a crashed depth-1 relay, 5 % of the relays crashing at once, and
// churn of one clean leave per second, with and without standby parents. All
// times are virtual; the figures are the tree's, not the machine's.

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

struct Options {
    int viewers = 1000;
    bool poisson = false;
    bool standby = false;
};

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

struct Run {
    SimNetwork net{7};
    std::mt19937 random{11};
    QStringList viewers;
    QStringList relays;
    std::map<QString, qint64> joinedAt;

    // Runs until every orphan shows the program again or the limit passes.
    std::vector<qint64> recover(const QStringList& orphans, qint64 limitMs) {
        const qint64 from = net.clock().nowMs();
        std::map<QString, qint64> healed;
        while (net.clock().nowMs() - from < limitMs &&
               healed.size() < std::size_t(orphans.size())) {
            net.run(250);
            for (const auto& id : orphans)
                if (!healed.count(id) && net.showsProgram(id))
                    healed[id] = net.clock().nowMs() - from;
        }
        std::vector<qint64> out;
        for (const auto& [id, ms] : healed)
            out.push_back(ms);
        if (healed.size() < std::size_t(orphans.size())) {
            std::printf("    healed only %zu of %lld\n", healed.size(), (long long)orphans.size());
            for (const auto& id : orphans)
                if (!healed.count(id) && getenv("BENCH_TREE_DEBUG"))
                    std::printf("      %s %s under %s, failovers %d\n", qPrintable(id),
                                qPrintable(nodeStatusName(net.engine(id).status())),
                                qPrintable(net.server().parentOf(id).value_or("-")),
                                net.engine(id).failovers());
        }
        return out;
    }

    QStringList childrenOf(const QStringList& parents) {
        QStringList out;
        for (const auto& id : viewers)
            if (auto p = net.server().parentOf(id); p && parents.contains(*p)) out << id;
        return out;
    }

    void giveStandbys() {
        // Each viewer below depth 1 gets a standby parent: a live relay that is not its parent.
        for (const auto& id : viewers) {
            const auto parent = net.server().parentOf(id);
            if (!parent || net.server().depthOf(id) < 2) continue;
            for (const auto& r : relays)
                if (r != *parent && net.receives(r) &&
                    net.server().depthOf(r) < net.server().depthOf(id)) {
                    net.server().standbyFor(id, r);
                    break;
                }
        }
        net.run(3000);
    }
};

void scenario(const Options& o) {
    std::printf("\n== %d viewers, %s arrivals, %s ==\n", o.viewers,
                o.poisson ? "Poisson" : "10 s burst",
                o.standby ? "with standby (1.5 s)" : "without standby");
    Run r;
    r.net.addSource("S", {.maxChildren = 4, .latencyMs = 15});
    std::exponential_distribution<double> gaps(double(o.viewers) / 60000.0);
    const qint64 start = r.net.clock().nowMs();
    const qint64 messagesBefore = r.net.server().messagesSent();
    std::map<QString, qint64> liveAt;
    qint64 nextAt = start;
    for (int i = 0; i < o.viewers; ++i) {
        const QString id = QStringLiteral("v%1").arg(i);
        const bool leaf = std::uniform_real_distribution<double>(0, 1)(r.random) < 0.3;
        const int latency = 10 + int(std::uniform_int_distribution<int>(0, 60)(r.random));
        const qint64 at = o.poisson ? nextAt : start + qint64(i) * 10000 / o.viewers;
        nextAt += qint64(gaps(r.random));
        if (at > r.net.clock().nowMs()) r.net.run(std::max<qint64>(50, at - r.net.clock().nowMs()));
        r.net.addViewer(id, {.maxChildren = leaf ? 0 : 3, .latencyMs = latency, .loss = 0.02});
        if (o.standby) r.net.engine(id).standbyStallTimeoutMs = 1500;
        r.viewers << id;
        if (!leaf) r.relays << id;
        r.joinedAt[id] = r.net.clock().nowMs();
        QObject::connect(&r.net.engine(id), &P2PEngine::changed, [&r, &liveAt, id] {
            if (!liveAt.count(id) && r.net.engine(id).status() == NodeStatus::live)
                liveAt[id] = r.net.clock().nowMs() - r.joinedAt[id];
        });
    }
    for (int i = 0; i < 80 && liveAt.size() < std::size_t(o.viewers); ++i)
        r.net.run(250);
    const double joinSeconds = double(r.net.clock().nowMs() - start) / 1000;
    std::vector<qint64> joins;
    for (const auto& [id, ms] : liveAt)
        joins.push_back(ms);
    std::printf("join time: %s\n", qPrintable(quantiles(joins)));
    std::map<int, int> depths;
    int showing = 0;
    for (const auto& id : r.viewers) {
        ++depths[r.net.server().depthOf(id)];
        if (r.net.showsProgram(id)) ++showing;
    }
    std::printf("depths:");
    for (const auto& [d, n] : depths)
        std::printf(" %d:%d", d, n);
    std::printf("\nshowing the program: %d of %d; waiting at the server: %lld\n", showing,
                o.viewers, (long long)r.net.server().waiting().size());
    std::printf("server messages per second while joining: %.0f\n",
                double(r.net.server().messagesSent() - messagesBefore) / joinSeconds);
    if (o.standby) r.giveStandbys();

    QStringList depthOne;
    for (const auto& id : r.relays)
        if (r.net.server().depthOf(id) == 1) depthOne << id;
    if (!depthOne.isEmpty()) {
        const QString victim = depthOne.first();
        const QStringList orphans = r.childrenOf({victim});
        std::printf("crash of depth-1 relay %s (%lld children), detected by stall:\n",
                    qPrintable(victim), (long long)orphans.size());
        r.net.kill(victim);
        std::printf("    recovery %s\n", qPrintable(quantiles(r.recover(orphans, 30000))));
    }
    if (o.standby) r.giveStandbys();

    QStringList victims;
    for (const auto& id : r.relays)
        if (r.net.receives(id) && victims.size() < std::max<qsizetype>(1, r.relays.size() / 20))
            victims << id;
    QStringList orphans = r.childrenOf(victims);
    for (const auto& v : victims)
        orphans.removeAll(v);
    std::printf("crash of %lld relays at once (%lld orphans):\n", (long long)victims.size(),
                (long long)orphans.size());
    for (const auto& v : victims)
        r.net.kill(v);
    std::printf("    recovery %s\n", qPrintable(quantiles(r.recover(orphans, 40000))));

    std::printf("churn, 20 clean leaves of relays, each healed (or 3 s) before the next:\n");
    std::vector<qint64> churn;
    for (int i = 0; i < 20; ++i) {
        QString leaver;
        for (const auto& id : r.relays)
            if (r.net.receives(id) && !r.childrenOf({id}).isEmpty()) {
                leaver = id;
                break;
            }
        if (leaver.isEmpty()) break;
        const QStringList left = r.childrenOf({leaver});
        r.relays.removeAll(leaver);
        r.net.leave(leaver);
        const auto healed = r.recover(left, 3000);
        churn.insert(churn.end(), healed.begin(), healed.end());
    }
    std::printf("    recovery %s\n", qPrintable(quantiles(churn)));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    Options o;
    if (argc > 1) o.viewers = std::max(10, atoi(argv[1]));
    for (const bool poisson : {false, true})
        scenario({o.viewers, poisson, false});
    scenario({o.viewers, false, true});
    return 0;
}
