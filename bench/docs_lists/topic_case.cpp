// A topic of 5,000 files spread over its seven folders, its reply already in
// memory as the node sends it: read into the documents records by the topic
// screen and painted once offscreen (top bar, tool bars, folders and rows),
// against the same bytes parsed with the JSON library and the file names
// shown in a QListView over a QStringListModel. Runs alternate between the
// two, so a busy machine weighs on both alike; the figure is the ratio of the
// medians.

#include "bench_case.h"
#include "core/app_config.h"
#include "core/secret_store.h"
#include "core/session.h"
#include "core/timers.h"
#include "features/docs/docs_service.h"
#include "features/docs/screens/docs_list.h"
#include "features/docs/screens/docs_topic_screen.h"
#include "features/storage/store_client.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QListView>
#include <QPixmap>
#include <QSettings>
#include <QStringListModel>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quorvane;

namespace {

// Split over seven folders this is 7 × 714 + 2, so the first two folders hold 715 files and the
// other five 714.
constexpr int kFiles = 5000;
constexpr int kRuns = 7;
// reply() indexes this by folder number up to 7, and run() expects seven section titles, so a
// change in length must be made in all three places.
const char* const kFolders[] = {"draft",    "validated", "groupDraft",  "finals",
                                "external", "input",     "bibliography"};
const char* const kFormats[] = {"docx", "xlsx", "pptx", "txt", "pdf"};

// Joined by append: g++ 12 warns falsely on "text" + std::string.
std::string cat(const char* head, const std::string& tail) {
    return std::string(head).append(tail);
}

// Hashing the file's number gives each file its own 64 hex digits, as long as a real SHA-256, so
// the reply's size and the cost of parsing it are realistic.
std::string digest(const std::string& text) {
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

QByteArray reply() {
    Json folders = Json::array();
    for (int f = 0; f < 7; ++f) {
        Json files = Json::array();
        // Deals the files out in steps of seven: folder 2 gets 2, 9, 16 and so on. Each number
        // lands in exactly one folder, so ids stay unique across the topic.
        for (int i = f; i < kFiles; i += 7) {
            const std::string n = std::to_string(i);
            const char* format = kFormats[i % 5];
            Json file = {{"id", cat("f", n)},
                         {"topicId", "t1"},
                         {"groupId", "g1"},
                         {"folder", kFolders[f]},
                         {"ownerUid", cat("u", std::to_string(i % 13))},
                         {"ownerCode", cat("M", std::to_string(i % 13))},
                         {"name", cat("Document de lucru ", n).append(".").append(format)},
                         {"format", format},
                         {"lineage", cat("f", n)},
                         {"version", 1 + i % 9},
                         {"hash", cat("sha256:", digest(n))},
                         {"size", 1024 * (1 + i % 300)},
                         {"authorCode", cat("M", std::to_string(i % 13))},
                         {"createdAt", "2026-11-02T09:30:00Z"},
                         {"updatedAt", "2026-12-01T10:00:00Z"},
                         {"canEdit", true},
                         {"canDelete", i % 2 == 0},
                         {"onStorage", true}};
            // Some files carry extra state, so rows differ: 455 have an open validation, 295 an
            // open vote, and the 27 whose number divides by 187 have both.
            if (i % 11 == 0) file["validation"] = {{"open", true}, {"validators", {"M1", "M2"}}};
            if (i % 17 == 0)
                file["vote"] = {{"open", true}, {"members", 9}, {"majority", 5}, {"yes", 2}};
            files.push_back(std::move(file));
        }
        Json folder = {{"folder", kFolders[f]}, {"canAdd", f < 2}, {"files", std::move(files)}};
        // Only the first folder names an owner; the others leave both fields out altogether.
        if (f == 0) {
            folder["ownerCode"] = "M1";
            folder["ownerName"] = "Ana Pop";
        }
        folders.push_back(std::move(folder));
    }
    const Json view = {{"topic",
                        {{"id", "t1"},
                         {"groupId", "g1"},
                         {"caen", "0111"},
                         {"name", "Bugetul cartierului"},
                         {"scope", "local"},
                         {"docs", kFiles}}},
                       {"groupCode", "G1"},
                       {"path",
                        {{{"code", "01"}, {"label", "01"}, {"name", "Agricultură"}},
                         {{"code", "0111"}, {"label", "0111"}, {"name", "Cereale"}}}},
                       {"folders", std::move(folders)},
                       {"canDelete", true},
                       {"canPropose", true},
                       {"canArchive", true},
                       {"canMove", true}};
    return QByteArray::fromStdString(view.dump());
}

// Takes the samples by value, so sorting leaves the caller's run order alone. Seven samples give
// the one at index 3; four give the mean of those at 1 and 2. There must be at least one.
double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// The label, the median and the range of the samples.
void printRow(const char* label, const std::vector<double>& samples) {
    // minmax_element returns iterators, which are dereferenced below, so the samples must not be
    // empty.
    const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
    std::printf("  %-30s %8.1f ms  (%.1f … %.1f)\n", label, median(samples), *lo, *hi);
}

// The figures of one run of either side, in milliseconds. Both split their work at the same point:
// data and widget ready, then shown and grabbed.
struct Sample {
    double readMs = 0, paintMs = 0;
    int rows = 0;
};

Sample screen(DocsService& docs, const QByteArray& bytes) {
    Sample out;
    QElapsedTimer t;
    // The clock starts before the read is set up, so parsing, the records and the widget's
    // construction all count as reading.
    t.start();
    // The screen's own read, from the recorded bytes instead of the node.
    DocsTopicScreen::Read read = [&bytes](QString) -> QCoro::Task<DocTopicView> {
        co_return DocTopicView::fromJson(
            Json::parse(bytes.constData(), bytes.constData() + bytes.size()));
    };
    // The read ignores the topic id and awaits nothing, so it finishes within the call that starts
    // it. It holds bytes by reference, so the caller's buffer must outlive the screen.
    auto* s = new DocsTopicScreen(docs, Timers::system(), QStringLiteral("t1"), std::move(read));
    s->resize(520, 900);
    out.readMs = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    s->show();
    // grab() paints into a pixmap before it returns, so no event loop is needed; layout work it
    // forces is counted as painting.
    const QPixmap first = s->grab();
    out.paintMs = double(t.nsecsElapsed()) / 1e6;
    // Counts the section titles as well as the files, 5007 rows for a complete topic.
    out.rows = s->list()->items().rowCount();
    // Deleted after the last reading, so tearing down thousands of rows is not part of the
    // figures.
    delete s;
    return out;
}

Sample reference(const QByteArray& bytes) {
    Sample out;
    QElapsedTimer t;
    t.start();
    const Json view = Json::parse(bytes.constData(), bytes.constData() + bytes.size());
    QStringList names;
    // view is const, so operator[] can't add a missing key and requires it to exist; reply()
    // writes both "folders" and "files".
    for (const auto& folder : view["folders"])
        for (const auto& file : folder["files"])
            names << QString::fromStdString(file["name"].get<std::string>());
    auto* model = new QStringListModel(names);
    auto* list = new QListView;
    list->setModel(model);
    list->resize(520, 900);
    out.readMs = double(t.nsecsElapsed()) / 1e6;
    t.restart();
    list->show();
    const QPixmap first = list->grab();
    out.paintMs = double(t.nsecsElapsed()) / 1e6;
    out.rows = int(names.size());
    // A view doesn't own the model set on it, so both are deleted here, the view first while its
    // model still exists.
    delete list;
    delete model;
    return out;
}

int run() {
    // Declared first and so destroyed last, after the config whose settings file lies inside it.
    // The settings go here instead of the user's own.
    QTemporaryDir dir;
    AppConfig config(std::make_unique<QSettings>(dir.filePath("prefs.ini"), QSettings::IniFormat),
                     std::make_shared<MemorySecretStore>());
    // A loopback address, as the topic's content comes from the read handed to the screen and not
    // from a server.
    config.setServerUrl(QStringLiteral("http://127.0.0.1:9"));
    Session session(config);
    StoreClient store(session);
    // Config, session, store and docs each take the one before, so they must be declared in this
    // order and are destroyed in reverse.
    DocsService docs(store);
    const QByteArray bytes = reply();

    // Warms both paths once (fonts, styles, icons).
    reference(bytes);
    screen(docs, bytes);
    std::vector<double> refRead, refPaint, refAll, scrRead, scrPaint, scrAll;
    for (int i = 0; i < kRuns; ++i) {
        const Sample r = reference(bytes);
        const Sample s = screen(docs, bytes);
        // A screen that failed to fill its list would look fast, so a wrong row count ends the
        // case as failed instead of giving a ratio.
        if (s.rows != kFiles + 7) { // a section title per folder
            std::printf("  the screen did not show the topic\n");
            return 1;
        }
        refRead.push_back(r.readMs);
        refPaint.push_back(r.paintMs);
        // Totals are summed per run, as the median of sums is not the sum of medians: reads 1, 2,
        // 9 with paints 9, 1, 2 total 10, 3, 11, median 10, while the separate medians add up to
        // 4.
        refAll.push_back(r.readMs + r.paintMs);
        scrRead.push_back(s.readMs);
        scrPaint.push_back(s.paintMs);
        scrAll.push_back(s.readMs + s.paintMs);
    }
    std::printf("  topic of %d files in 7 folders, %lld bytes; median of %d runs (range)\n", kFiles,
                (long long)bytes.size(), kRuns);
    printRow("reference: parse + names", refRead);
    printRow("reference: first paint", refPaint);
    printRow("reference: total", refAll);
    printRow("topic screen: read + rows", scrRead);
    printRow("topic screen: first paint", scrPaint);
    printRow("topic screen: total", scrAll);
    // Compares whole runs, reading plus first paint, so work moved from one phase to the other
    // doesn't change the verdict. A ratio of exactly 3 still meets the goal.
    const double ratio = median(scrAll) / median(refAll);
    std::printf("  time %.2f× (goal ≤ 3): %s\n", ratio, ratio <= 3 ? "met" : "MISSED");
    return ratio <= 3 ? 0 : 1;
}

// An object at namespace scope, so the case's name and function are handed over during static
// initialisation, without main having to mention it.
const bench::AddCase topic("topic", &run);

} // namespace
