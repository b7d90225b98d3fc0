// A level of 10,000 children, its reply already in memory: read into the
// documents records, filtered as the tree hides empty folders, put into the
// documents list and painted once offscreen; against the same bytes parsed
// with the JSON library and shown as plain labels in a QListView over a
// QStringListModel. Then one selection repaint of each. Both run in this
// process, one after the other; the figures are ratios between them.

#include "features/docs/doc_tree.h"
#include "features/docs/screens/docs_list.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QPixmap>
#include <QStringListModel>
#include <cstdio>

using namespace quorvane;

namespace {

constexpr int kChildren = 10000;

QByteArray reply() {
    Json children = Json::array();
    for (int i = 0; i < kChildren; ++i) {
        // The counts cycle separately: child 10 has 3 docs and 0 items. Every fifth child has no
        // items, so 2,000 of the 10,000 are filtered out and 8,000 become rows on both sides.
        const std::string code = "c" + std::to_string(i);
        children.push_back({{"code", code},
                            {"parent", "01"},
                            {"name", "Activitatea numărul " + std::to_string(i)},
                            {"label", "01." + std::to_string(i)},
                            {"leaf", true},
                            {"docs", i % 7},
                            {"items", i % 5}});
    }
    // The other lists are present but empty, so the children alone make up the cost.
    const Json level = {{"path", Json::array()},
                        {"children", children},
                        {"projects", Json::array()},
                        {"topics", Json::array()}};
    return QByteArray::fromStdString(level.dump());
}

// Resident memory of the process in KiB, read from Linux's /proc; 0 where the file can't be opened
// or has no such line.
qint64 rssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The label is six characters long: "VmRSS:   51234 kB" is cut to "51234 kB" and its first
    // word gives 51234.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// Times are in milliseconds; kb is the growth in resident memory from before parsing until after
// the first paint.
struct Figures {
    double readMs = 0, paintMs = 0, repaintMs = 0;
    qint64 kb = 0;
};

Figures documents(const QByteArray& bytes) {
    Figures out;
    // Taken before parsing, so the growth covers the records, the rows and the first pixmap, which
    // are all still alive at the second reading.
    const qint64 before = rssKb();
    QElapsedTimer t;
    t.start();
    const DocLevel level = DocLevel::fromJson(Json::parse(bytes.toStdString()));
    std::vector<DocsListItem> items;
    const QColor grey = Palette::of(Palette::muted);
    // Made once and copied into each item; QIcon shares its data, so 8,000 rows don't draw 8,000
    // icons.
    const QIcon folder = Icons::folder(grey);
    for (const CaenNode& n : level.children) {
        // A missing item count is taken as 1, so a node is hidden only when its count is known to
        // be zero or less and it isn't marked ext.
        if (!n.ext.value_or(false) && n.items.value_or(1) <= 0) continue; // hidden when empty
        DocsListItem it;
        it.key = QStringLiteral("caen-") + n.code;
        it.icon = folder;
        it.title = n.label;
        it.subtitle = n.name != n.label ? n.name : QString();
        it.count = n.docs;
        it.selected = false;
        items.push_back(std::move(it));
    }
    auto* view = new DocsListView;
    view->resize(520, 900);
    view->items().show(std::move(items));
    out.readMs = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    // The view is never shown; grab() lays it out and paints it at the size set above.
    QPixmap first = view->grab();
    out.paintMs = double(t.nsecsElapsed()) / 1e6;
    out.kb = rssKb() - before;
    // A selection: the row's item changes in place and the view repaints.
    std::vector<DocsListItem> again;
    // Copies the items back out of the model, looked up by the keys the model itself reports. This
    // is done before the clock restarts, so only handing them over and repainting is timed.
    for (int i = 0; i < view->items().rowCount(); ++i)
        again.push_back(
            *view->items().item(view->items().index(i).data(DocsListModel::KeyRole).toString()));
    // Needs at least four rows. Child 0 is filtered out, so row 3 is child 4, the same one plain()
    // selects.
    again[3].selected = true;
    t.restart();
    view->items().show(std::move(again));
    QPixmap second = view->grab();
    out.repaintMs = double(t.nsecsElapsed()) / 1e6;
    delete view;
    return out;
}

Figures plain(const QByteArray& bytes) {
    Figures out;
    const qint64 before = rssKb();
    QElapsedTimer t;
    t.start();
    const Json level = Json::parse(bytes.toStdString());
    QStringList labels;
    // The same rule as in documents(), with a missing count taken as 1, so both lists show the
    // same rows.
    for (const auto& c : level["children"])
        if (c.value("items", 1) > 0)
            labels << QString::fromStdString(c["label"].get<std::string>());
    auto* model = new QStringListModel(labels);
    auto* view = new QListView;
    view->setModel(model);
    view->resize(520, 900);
    out.readMs = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    QPixmap first = view->grab();
    out.paintMs = double(t.nsecsElapsed()) / 1e6;
    // Read at the same point as in documents(), after the first pixmap and before the selection,
    // so the two growths can be compared.
    out.kb = rssKb() - before;
    t.restart();
    view->setCurrentIndex(model->index(3));
    QPixmap second = view->grab();
    out.repaintMs = double(t.nsecsElapsed()) / 1e6;
    // The view goes first, while the model it points to still exists; it doesn't own that model.
    delete view;
    delete model;
    return out;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray bytes = reply();
    plain(bytes); // warm both paths up once (fonts, styles)
    documents(bytes);
    // Only this second pair is reported. The first pair paid for loading fonts and styles, which
    // would otherwise weigh on whichever side ran first.
    const Figures p = plain(bytes);
    const Figures d = documents(bytes);
    const double firstRatio = (d.readMs + d.paintMs) / (p.readMs + p.paintMs);
    // Resident memory may not grow at all when a run reuses pages the warm-up left behind; the
    // ratio is then set to 0 rather than dividing by zero or a negative number.
    const double memRatio = p.kb > 0 ? double(d.kb) / double(p.kb) : 0;
    const double repaintRatio = d.repaintMs / p.repaintMs;
    std::printf("level of %d children, %lld bytes\n", kChildren, (long long)bytes.size());
    std::printf(
        "  plain list:     read %.1f ms, first paint %.1f ms, +%lld KiB, selection %.1f ms\n",
        p.readMs, p.paintMs, (long long)p.kb, p.repaintMs);
    std::printf(
        "  documents list: read %.1f ms, first paint %.1f ms, +%lld KiB, selection %.1f ms\n",
        d.readMs, d.paintMs, (long long)d.kb, d.repaintMs);
    // The goals affect only the printed words; the exit code is 0 either way.
    std::printf("  time %.2f× (goal ≤ 3): %s\n", firstRatio, firstRatio <= 3 ? "met" : "MISSED");
    std::printf("  memory %.2f× (goal ≤ 3): %s\n", memRatio, memRatio <= 3 ? "met" : "MISSED");
    std::printf("  selection %.2f× (goal ≤ 2): %s\n", repaintRatio,
                repaintRatio <= 2 ? "met" : "MISSED");
    return 0;
}
