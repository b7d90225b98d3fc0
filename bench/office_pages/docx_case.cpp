// docs.html with a Word document of 2,000 paragraphs: from "load" to "loaded"
// and from "export" (after one typed edit) to "exported", against the same
// page running only the package work in the same run: jszip's load of the
// bytes it received and its generate of the bytes it posts back.
#include "bench_case.h"
#include "sample_documents.h"
#include "web/web_host.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quorvane;
using namespace quorvane::web;

namespace {

// Messages from the page are handled inside processEvents on this same thread, so the wait has to
// keep running it; a plain sleep would never see a reply. The condition is tested before the
// clock, so one that already holds returns true without handling any event.
bool waitFor(const std::function<bool()>& done, int ms = 180000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Sorts its own copy, so the caller's vector keeps the order of the rounds. Five values give index
// 2, the third smallest; an empty vector must not be passed, as v[0] is read even then.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Paragraphs of words in a fixed pseudo-random order, so the part does not
// deflate to almost nothing as one repeated line would.
QByteArray longDocx() {
    const QStringList words =
        QStringLiteral(
            "grădina aleea băncile vecinii stratul udatul compostul gardul sămânța răsadul "
            "unelte magazia bugetul ședința votul propunerea sezonul recolta apa lunea")
            .split(' ');
    quint32 seed = 12345;
    QStringList paragraphs;
    for (int i = 0; i < 2000; ++i) {
        QStringList line{QStringLiteral("Paragraful %1:").arg(i + 1)};
        for (int k = 0; k < 12; ++k) {
            // Unsigned arithmetic wraps at 32 bits, which is what keeps the sequence the same on
            // every machine. The word comes from the upper half because the low bits of such a
            // generator repeat quickly. First step: 12345 becomes 3554416254, shifted right by 16
            // it is 54236, and modulo 20 words that is 16, "sezonul".
            seed = seed * 1103515245u + 12345u;
            line << words[int((seed >> 16) % quint32(words.size()))];
        }
        paragraphs << line.join(' ') + '.';
    }
    return fake::sampleDocx(QStringLiteral("Proces-verbal"), paragraphs);
}

// Holds only the newest message plus a running count; the count is what tells a new reply from an
// old one of the same type.
class Page {
public:
    Page() {
        WebHostConfig config;
        config.url = bundledUrl(QStringLiteral("office/docs.html"));
        host = std::make_unique<WebHost>(std::move(config));
        host->resize(900, 700);
        QObject::connect(host.get(), &WebHost::message, host.get(), [this](const QString& text) {
            // Text that is not a JSON object parses to an empty object: its type matches nothing,
            // but it still raises count.
            last = QJsonDocument::fromJson(text.toUtf8()).object();
            ++count;
        });
        host->show();
    }
    bool ready() {
        // A start error ends the wait as well, so a page that cannot start is reported at once
        // instead of after three minutes; the second isReady() tells the two outcomes apart.
        return waitFor([&] { return host->isReady() || !host->startError().isEmpty(); }) &&
               host->isReady();
    }
    // Milliseconds from sending to the first message of the type.
    double timed(const QString& type, const std::function<void()>& send) {
        // Taken before send, so a message left from an earlier step cannot end this wait.
        const int from = count;
        QElapsedTimer t;
        // The clock starts before send, so whatever the callback builds, such as the JSON text or
        // a script with the Base64 pasted in, is part of the time. This holds for the page and for
        // the reference alike.
        t.start();
        send();
        bool seen = false;
        waitFor([&] {
            if (count > from && last.value("type").toString() == type) seen = true;
            return seen || (count > from && last.value("type").toString() == "error");
        });
        // An "error" message and a timeout both leave seen false and give -1, which callers test
        // as a negative time.
        return seen ? double(t.nsecsElapsed()) / 1e6 : -1;
    }
    void send(const QJsonObject& m) {
        host->send(QString::fromUtf8(QJsonDocument(m).toJson(QJsonDocument::Compact)));
    }
    std::unique_ptr<WebHost> host;
    QJsonObject last;
    int count = 0;
};

int run() {
    const QByteArray docx = longDocx();
    const QString b64 = QString::fromLatin1(docx.toBase64());
    Page page;
    if (!page.ready()) {
        std::printf("the page did not start\n");
        return 1;
    }
    std::vector<double> loads, modes, exports, refLoads, refExports, renders;
    // The steps of a round build on each other: typing needs the edit mode, the export needs the
    // typed change, and the reference export needs the objects its load left in window. All five
    // rounds count; none is dropped as a warm-up.
    for (int round = 0; round < 5; ++round) {
        const double load = page.timed("loaded", [&] {
            page.send({{"type", "load"}, {"name", "lung.docx"}, {"b64", b64}, {"readOnly", false}});
        });
        const double mode = page.timed("mode", [&] {
            page.send({{"type", "mode"}, {"edit", true}});
        });
        // One edit, done before the export is timed.
        page.timed("typed", [&] {
            // Both statements run in one script, so "typed" is posted only after the insertion has
            // been carried out.
            page.host->runScript("document.execCommand('insertText', false, 'x'); "
                                 "quorvane.post({type: 'typed'})");
        });
        const double exported = page.timed("exported", [&] {
            page.send({{"type", "export"}, {"id", round + 1}});
        });
        // The reference: the same bytes through jszip alone, in and out of
        // the page the same way.
        const double refLoad = page.timed("ref-loaded", [&] {
            // Base64 contains no quotes or backslashes, so it can stand inside the single-quoted
            // script string as it is. The unpacked archive and its main part stay in window for
            // the reference export below.
            page.host->runScript(
                QStringLiteral("JSZip.loadAsync(office.fromBase64('%1')).then(function (z) { "
                               "window.benchZip = z; return z.file('word/document.xml')"
                               ".async('string'); }).then(function (text) { window.benchText = "
                               "text; quorvane.post({type: 'ref-loaded'}); })")
                    .arg(b64));
        });
        // Not the goal's reference: docx-preview's rendering alone, to show
        // what of the page's load is the display itself.
        const double rendered = page.timed("ref-rendered", [&] {
            // The rendering goes into an element far off to the left, removed before the reply, so
            // rounds do not pile up content in the page.
            page.host->runScript(
                QStringLiteral("(function () { var d = document.createElement('div'); "
                               "d.style.position = 'absolute'; d.style.left = '-10000px'; "
                               "document.body.appendChild(d); docx.renderAsync(office.fromBase64("
                               "'%1'), d, null, {inWrapper: true, breakPages: true, "
                               "ignoreLastRenderedPageBreak: true}).then(function () { "
                               "d.remove(); quorvane.post({type: "
                               "'ref-rendered'}); }); })()")
                    .arg(b64));
        });
        const double refExport = page.timed("ref-exported", [&] {
            // Writing the part anew with a leading 'x' gives jszip fresh text to deflate, as an
            // edited document would, instead of an entry taken over unchanged. The result is only
            // posted back, not opened as a document.
            page.host->runScript(
                "window.benchZip.file('word/document.xml', 'x' + window.benchText, "
                "{createFolders: false}); "
                "window.benchZip.generateAsync({type: 'uint8array', compression: 'DEFLATE'})"
                ".then(function (b) { quorvane.post({type: 'ref-exported', b64: "
                "office.toBase64(b)}); })");
        });
        // Only the four times that enter the goal's ratios are checked here.
        if (load < 0 || exported < 0 || refLoad < 0 || refExport < 0) {
            std::printf("a step failed (round %d)\n", round);
            return 1;
        }
        loads.push_back(load);
        modes.push_back(mode);
        renders.push_back(rendered);
        exports.push_back(exported);
        refLoads.push_back(refLoad);
        refExports.push_back(refExport);
    }
    // The ratios are taken between medians, not as a median of each round's ratio: a load of 300
    // ms against 160 ms is 1.88 and meets the goal, 330 ms gives 2.06 and misses it.
    const double l = median(loads), e = median(exports), rl = median(refLoads),
                 re = median(refExports);
    std::printf("docx of 2,000 paragraphs, %lld bytes, median of 5\n", qlonglong(docx.size()));
    std::printf("%-22s %10s %10s %8s\n", "step", "page ms", "jszip ms", "ratio");
    std::printf("%-22s %10.1f %10.1f %8.2f\n", "load -> loaded", l, rl, l / rl);
    std::printf("%-22s %10.1f %10.1f %8.2f\n", "export -> exported", e, re, e / re);
    std::printf("%-22s %10.1f (the writing view's blocks; no reference)\n", "mode -> mode",
                median(modes));
    std::printf("%-22s %10.1f (docx-preview's rendering alone, for comparison)\n", "render only",
                median(renders));
    // Both ratios must hold. A missed goal returns 1, the same value as a failed step, so only the
    // printed text tells them apart.
    const bool met = l / rl <= 2.0 && e / re <= 2.0;
    std::printf("goal <= 2x: %s\n", met ? "met" : "missed");
    return met ? 0 : 1;
}

// Nothing else here refers to run(); this object's constructor passes it on under the name "docx".
const bench::AddCase kDocx("docx", run);

} // namespace
