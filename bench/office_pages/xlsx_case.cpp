// The spreadsheet page with a workbook of 10,000 rows × 10 columns (eight
// numbers, a text and a SUM of the row): from "load" to "loaded" and from
// "export" (after one edit) to "exported", against the same page doing only
// the library's work in the same run: exceljs load of the Base64, and
// writeBuffer to Base64. Goal: at most 3× each.
#include "bench_case.h"
#include "web/web_host.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quorvane;
using namespace quorvane::web;

namespace {

constexpr int kRows = 10000;
// The counted runs; the loop in run() makes one more, which is thrown away.
constexpr int kRuns = 5;
constexpr double kGoal = 3.0;

QJsonObject parse(const QString& text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The copy is sorted, not the caller's data. With kRuns at 5 this is the third smallest value; an
// even number of runs would give the upper of the two middle ones.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Keeps every message as raw text in order of arrival and parses it only while a step waits, so
// several replies handled in one pass of the event loop can all still be found.
class Page {
public:
    Page() {
        WebHostConfig config;
        config.url = bundledUrl(QStringLiteral("office/sheets.html"));
        host = std::make_unique<WebHost>(std::move(config));
        host->resize(1000, 700);
        QObject::connect(host.get(), &WebHost::message, host.get(),
                         [this](const QString& text) { messages.push_back(text); });
        host->show();
    }

    bool waitFor(const std::function<bool()>& done, int ms = 300000) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > ms) return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        return true;
    }

    // The milliseconds from the call to the first message of one of the
    // types, or -1; that message in found.
    double timed(const QStringList& types, const std::function<void()>& send,
                 QJsonObject* found = nullptr) {
        // Only messages from this index on are searched, so replies to earlier steps, which stay
        // in the list, cannot match.
        const qsizetype from = messages.size();
        QElapsedTimer t;
        t.start();
        send();
        QJsonObject hit;
        const bool ok = waitFor([&] {
            for (qsizetype i = from; i < messages.size(); ++i) {
                const QJsonObject m = parse(messages[i]);
                if (types.contains(m.value("type").toString())) {
                    // The first match in order of arrival wins. Any listed type counts, "error"
                    // too when the caller lists it, and then the result is a normal time; such a
                    // caller has to look at found to know which one came.
                    hit = m;
                    return true;
                }
            }
            return false;
        });
        const double ms = t.nsecsElapsed() / 1e6;
        // After a timeout hit is still empty, so found is overwritten with an empty object rather
        // than keeping an older message.
        if (found) *found = hit;
        return ok ? ms : -1;
    }

    std::unique_ptr<WebHost> host;
    QStringList messages;
};

int run() {
    Page page;
    if (!page.waitFor([&] { return page.host->isReady(); })) {
        std::fprintf(stderr, "the page did not start\n");
        return 1;
    }
    // The workbook, made by exceljs in the page; kept there for the reference.
    QJsonObject made;
    page.timed(
        {"bench-made"},
        [&] {
            page.host->runScript(
                QStringLiteral(
                    "(function () { var b = new ExcelJS.Workbook(); var ws = "
                    "b.addWorksheet('Date');"
                    "for (var r = 1; r <= %1; r++) { var row = [];"
                    "for (var c = 0; c < 8; c++) row.push((r * 31 + c * 7) % 1000 / 4);"
                    "row.push('rândul ' + r); ws.addRow(row);"
                    "ws.getCell(r, 10).value = {formula: 'SUM(A' + r + ':H' + r + ')'}; }"
                    "b.xlsx.writeBuffer().then(function (buf) {"
                    "window.benchB64 = office.toBase64(new Uint8Array(buf));"
                    "quorvane.post({type: 'bench-made', b64: window.benchB64}); }); })()")
                    .arg(kRows));
        },
        &made);
    // A timeout leaves made empty, which reads here as an empty string and ends the case.
    const QString b64 = made.value("b64").toString();
    if (b64.isEmpty()) {
        std::fprintf(stderr, "the workbook was not made\n");
        return 1;
    }
    // Built once, ahead of the timed steps, so making this JSON text is not part of the load time.
    const QString load = QString::fromUtf8(
        QJsonDocument(
            QJsonObject{{"type", "load"}, {"name", "date.xlsx"}, {"b64", b64}, {"readOnly", false}})
            .toJson(QJsonDocument::Compact));

    std::vector<double> oursLoad, refLoad, oursExport, refExport;
    for (int i = 0; i <= kRuns; ++i) {
        const double l = page.timed({"loaded", "error"}, [&] { page.host->send(load); });
        page.timed({"mode"},
                   [&] { page.host->send(QStringLiteral("{\"type\":\"mode\",\"edit\":true}")); });
        // One edit, as a typed value reaches the grid, so that export writes.
        page.timed({"bench-edited"}, [&] {
            // Coordinates count from zero, column first, so (0, 1) is the first column of the
            // second row. The workbook has 15.5 in A2, and each round loads it again before this
            // step, so '5' is a real change each time.
            page.host->runScript(QStringLiteral(
                "jspreadsheet.spreadsheet[0].worksheets[0].setValueFromCoords(0, 1, '5');"
                "quorvane.post({type: 'bench-edited'})"));
        });
        QJsonObject exported;
        const double e = page.timed(
            {"exported", "error"},
            [&] { page.host->send(QStringLiteral("{\"type\":\"export\",\"id\":1}")); }, &exported);
        const double rl = page.timed({"bench-loaded"}, [&] {
            // exceljs is given the ArrayBuffer behind the byte array, so that array has to span
            // its whole buffer. The book stays in window because the next step writes it.
            page.host->runScript(QStringLiteral(
                "window.benchBook = new ExcelJS.Workbook();"
                "window.benchBook.xlsx.load(office.fromBase64(window.benchB64).buffer)"
                ".then(function () { quorvane.post({type: 'bench-loaded'}); })"));
        });
        const double re = page.timed({"bench-written"}, [&] {
            // Encoding to Base64 is timed, but only the length is posted, so passing the whole
            // text to the application is not in this time.
            page.host->runScript(
                QStringLiteral("window.benchBook.xlsx.writeBuffer().then(function (buf) {"
                               "var b64 = office.toBase64(new Uint8Array(buf));"
                               "quorvane.post({type: 'bench-written', n: b64.length}); })"));
        });
        // e is not negative when the page answers the export with "error", hence the extra look at
        // the type.
        if (l < 0 || e < 0 || rl < 0 || re < 0 || exported.value("type") != "exported") {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        // Placed after the check, so a failure in the warm-up round still ends the case.
        if (i == 0) continue; // the first of each warms the engine
        oursLoad.push_back(l);
        oursExport.push_back(e);
        refLoad.push_back(rl);
        refExport.push_back(re);
    }
    const double lo = median(oursLoad), lr = median(refLoad);
    const double eo = median(oursExport), er = median(refExport);
    std::printf("xlsx %d rows × 10 columns, %.1f MB Base64, median of %d runs\n", kRows,
                b64.size() / 1048576.0, kRuns);
    std::printf("%-22s %10s %12s %7s %6s\n", "", "page ms", "exceljs ms", "ratio", "goal");
    std::printf("%-22s %10.0f %12.0f %6.2fx %5.1fx\n", "load → loaded", lo, lr, lo / lr, kGoal);
    std::printf("%-22s %10.0f %12.0f %6.2fx %5.1fx\n", "export → exported", eo, er, eo / er, kGoal);
    // Both ratios must stay within kGoal: 900 ms against 320 ms is 2.81 and passes, 1000 ms gives
    // 3.13 and does not. A failed run also returns 1.
    return lo / lr <= kGoal && eo / er <= kGoal ? 0 : 1;
}

// Hands run() over under the name "xlsx" when this object is constructed.
const bench::AddCase kXlsx("xlsx", run);

} // namespace
