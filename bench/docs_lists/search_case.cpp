// One keystroke of the documents-by-domain search over a level of 10,000
// documents. The matching step alone (the level's texts folded once when it
// landed, then the folded query looked for in each) against the plainest scan
// of the same joined texts: QString::contains, case-sensitive, unfolded.
// Then, timed apart, the list taking the keystroke's result by key: the rows
// that stay are updated in place, the others made or dropped; for the 50
// documents a level lists, and for more.

#include "bench_case.h"
#include "features/docs/domain_docs_index.h"
#include "features/docs/screens/domenii_docs_screen.h"
#include "ui/kit/keyed_rows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quorvane;

namespace {

constexpr int kDocs = 10000;
constexpr int kRuns = 15;

const char* const kGroups[] = {"Grădina",
                               "Țesătorii din Ștefănești",
                               "Fermierii din Bărăgan",
                               "Asociația Pădurea Verde",
                               "Cooperativa Mierea de Tei",
                               "Morarii",
                               "Cartierul Florilor",
                               "Pescarii de pe Mureș"};
const char* const kNames[] = {"Regulament de pășunat",
                              "Plan anual de activitate",
                              "Buget",
                              "Proces-verbal al ședinței",
                              "Hotărâre privind irigațiile",
                              "Contract de închiriere",
                              "Raport de activitate",
                              "Statut"};
const char* const kPlaces[] = {"Cluj/Finanțe",  "Iași/Ateliere",  "Timiș/Pășuni",
                               "Brașov/Livezi", "Constanța/Port", "Sibiu/Târg"};

DocDomainLevel level() {
    DocDomainLevel out;
    for (int i = 0; i < kDocs; ++i) {
        DocDomainDoc d;
        d.id = QStringLiteral("f%1").arg(i);
        d.name = QString::fromUtf8(kNames[i % 8]) + QStringLiteral(" %1.docx").arg(i);
        d.format = DocFormat::docx;
        d.version = 1 + i % 5;
        d.updatedAt = QStringLiteral("2026-12-01T10:00:00Z");
        d.caen = QStringLiteral("%1").arg(111 + i % 300, 4, 10, QLatin1Char('0'));
        d.groupId = QStringLiteral("g%1").arg(i % 8);
        d.groupName = QString::fromUtf8(kGroups[i % 8]);
        d.where = QString::fromUtf8(kPlaces[i % 6]) + QStringLiteral("/Topic %1").arg(i % 97);
        out.docs.push_back(std::move(d));
    }
    return out;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class F> double medianUs(F&& step) {
    std::vector<double> runs;
    for (int r = 0; r < kRuns; ++r) {
        QElapsedTimer t;
        t.start();
        step();
        runs.push_back(double(t.nsecsElapsed()) / 1e3);
    }
    return median(runs);
}

// The rows of the documents the match shows, as the screen gives them to its list.
std::vector<KeyedRows::Part> parts(const DocDomainLevel& lv, const DomainDocsMatch& m) {
    std::vector<KeyedRows::Part> out;
    for (qsizetype i : m.docs) {
        const DocDomainDoc& doc = lv.docs[size_t(i)];
        out.push_back({QStringLiteral("doc:") + doc.id, [] { return new DomeniiDocRow; },
                       [doc](QWidget* w) { static_cast<DomeniiDocRow*>(w)->set(doc, [] {}); }});
    }
    return out;
}

double showMs(KeyedRows& rows, const std::vector<KeyedRows::Part>& next) {
    QElapsedTimer t;
    t.start();
    rows.show(next);
    // What the event loop does before the next keystroke belongs to this
    // one: the layout requests of the rows, the dropped rows' deletion.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return double(t.nsecsElapsed()) / 1e6;
}

// One keystroke after another on a list of at most `docs` documents: the
// first fill, a narrowing ("p" → "pasun"), a narrowing that keeps rows
// ("pasun" → "pasunat 1"), and the query erased again.
void listByKey(const DocDomainLevel& all, int docs) {
    DocDomainLevel lv;
    lv.docs.assign(all.docs.begin(), all.docs.begin() + docs);
    const DomainDocsIndex index(lv);
    KeyedRows rows(8);
    rows.resize(520, 900);
    const auto step = [&](const char* query) {
        return showMs(rows, parts(lv, index.match(QString::fromUtf8(query), false)));
    };
    const double first = step("");
    std::vector<double> narrow, keep, widen;
    for (int r = 0; r < 5; ++r) {
        step("p");
        narrow.push_back(step("pasun"));
        keep.push_back(step("pasunat 1"));
        widen.push_back(step(""));
    }
    std::printf("  %6d %12.1f %12.1f %12.1f %12.1f\n", docs, first, median(narrow), median(keep),
                median(widen));
}

int run() {
    const DocDomainLevel lv = level();
    // What the reference scans: the same four texts joined, as they came.
    QStringList joined;
    for (const DocDomainDoc& d : lv.docs)
        joined << d.name + ' ' + d.groupName + ' ' + d.where + ' ' + d.caen;

    QElapsedTimer t;
    t.start();
    const DomainDocsIndex index(lv);
    const double foldMs = double(t.nsecsElapsed()) / 1e6;

    struct Query {
        const char* typed;     // as the user types it
        const char* reference; // what the plain scan looks for
    };
    // Plain-letter queries find the same rows both ways; a diacritic one is
    // looked up unfolded by the reference.
    const Query queries[] = {{"p", "p"},
                             {"pasun", "pășun"},
                             {"ștefănești", "Ștefănești"},
                             {"0123", "0123"},
                             {"zzzz", "zzzz"}};

    std::printf("%d documents; folding them once per load: %.1f ms\n", kDocs, foldMs);
    std::printf("  %-14s %8s %12s %12s %7s\n", "query", "shown", "contains µs", "match µs",
                "ratio");
    bool met = true;
    double worst = 0;
    for (const Query& q : queries) {
        const QString typed = QString::fromUtf8(q.typed);
        const QString plain = QString::fromUtf8(q.reference);
        qsizetype refCount = 0, shown = 0;
        const auto reference = [&] {
            std::vector<qsizetype> out;
            for (qsizetype i = 0; i < joined.size(); ++i)
                if (joined[i].contains(plain)) out.push_back(i);
            refCount = qsizetype(out.size());
        };
        const auto matching = [&] { shown = qsizetype(index.match(typed, false).docs.size()); };
        reference(); // warm both once
        matching();
        const double refUs = medianUs(reference);
        const double matchUs = medianUs(matching);
        const double ratio = matchUs / refUs;
        worst = std::max(worst, ratio);
        met = met && ratio <= 2;
        // Padded by letters, not bytes.
        const QByteArray label = QString::fromUtf8(q.typed).leftJustified(14).toUtf8();
        std::printf("  %s %8lld %12.0f %12.0f %6.2f×%s\n", label.constData(), (long long)shown,
                    refUs, matchUs, ratio,
                    refCount == shown ? "" : "  (reference finds another count)");
    }
    std::printf("  matching, worst %.2f× (goal ≤ 2): %s\n", worst, met ? "met" : "MISSED");

    // The list by key, timed apart: the server lists 50 documents a level;
    // the whole 10,000 shows where the rows' own cost goes.
    std::printf("  list by key, ms (median of 5):\n");
    std::printf("  %6s %12s %12s %12s %12s\n", "rows", "first fill", "narrowing", "narrower",
                "erased");
    listByKey(lv, 50);
    listByKey(lv, 1000);
    listByKey(lv, kDocs);
    return met ? 0 : 1;
}

const bench::AddCase search("search", &run);

} // namespace
