// A 20 MB document through the office frame and back, as a viewer's "load"
// and an editor's "exported", against the same page echoing a plain text of
// the same length in the same run: time, and the application's extra peak
// memory (resident set), also per MB of document.
#include "core/json.h"
#include "features/docs/office_protocol.h"
#include "features/docs/screens/office_frame.h"
#include "web/web_prepare.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quorvane;

namespace {

bool waitFor(const std::function<bool()>& done, int ms = 120000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

qint64 statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ')[0].toLongLong();
    return -1;
}

// The peak resident set starts again from the present one.
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

struct Run {
    double ms = 0;
    double extraMb = 0;
};

class Bridge {
public:
    Bridge() {
        m_frame = webOfficeFrames()(QStringLiteral("bridge-echo.html"));
        m_frame->resize(400, 300);
        QObject::connect(m_frame, &OfficeFrame::message, m_frame, [this](const QString& text) {
            m_last = text;
            ++m_count;
        });
        m_frame->show();
    }
    ~Bridge() { delete m_frame; }

    bool ready() {
        return waitFor([&] { return m_count > 0; }) && m_last.contains(QLatin1String("\"ready\""));
    }

    // Ours: the document's bytes out as "load" (the message made from them
    // counts), back as "exported", decoded as the editor does.
    Run document(const QByteArray& bytes) {
        release();
        const qint64 before = statusKb("VmRSS:");
        resetPeak();
        QElapsedTimer t;
        t.start();
        const int seen = m_count;
        m_frame->send(office::loadMessage(QStringLiteral("bench.docx"), bytes, true));
        if (!waitFor([&] { return m_count > seen; })) return {-1, 0};
        std::optional<QByteArray> back;
        if (auto m = office::readPageMessage(m_last); m && m->type == QLatin1String("exported"))
            back = office::strictBase64(m->utf8("b64"));
        const double ms = t.nsecsElapsed() / 1e6;
        const qint64 peak = statusKb("VmHWM:");
        if (!back || *back != bytes) return {-1, 0};
        return {ms, (peak - before) / 1024.0};
    }

    // The reference: a plain text of the same length out and back.
    // Its message is made as leanly as a text can be: into one string of
    // its final length.
    Run plain(qsizetype length) {
        release();
        const qint64 before = statusKb("VmRSS:");
        resetPeak();
        QElapsedTimer t;
        t.start();
        const int seen = m_count;
        {
            const QString head = QStringLiteral("{\"type\":\"plain\",\"s\":\"");
            QString message;
            message.reserve(head.size() + length + 2);
            message += head;
            message.resize(head.size() + length, u'a');
            message += QStringLiteral("\"}");
            m_frame->send(message);
        }
        if (!waitFor([&] { return m_count > seen; })) return {-1, 0};
        const bool same = m_last.size() > length;
        const double ms = t.nsecsElapsed() / 1e6;
        const qint64 peak = statusKb("VmHWM:");
        if (!same) return {-1, 0};
        return {ms, (peak - before) / 1024.0};
    }

private:
    void release() {
        m_last = QString();
        QCoreApplication::processEvents();
    }

    OfficeFrame* m_frame = nullptr;
    QString m_last;
    int m_count = 0;
};

} // namespace

int main(int argc, char** argv) {
    web::prepareWebEngine();
    QApplication app(argc, argv);
    constexpr qsizetype kBytes = 20 * 1024 * 1024;
    QByteArray bytes(kBytes, Qt::Uninitialized);
    QRandomGenerator rng(7);
    rng.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    const qsizetype length = bytes.toBase64().size();

    Bridge bridge;
    if (!bridge.ready()) {
        std::fprintf(stderr, "the echo page did not start\n");
        return 1;
    }
    // One of each first: the engine's first large message costs more.
    bridge.document(bytes);
    bridge.plain(length);
    std::vector<double> ours, ref, oursMb, refMb;
    for (int i = 0; i < 5; ++i) {
        const Run a = bridge.document(bytes);
        const Run b = bridge.plain(length);
        if (a.ms < 0 || b.ms < 0) {
            std::fprintf(stderr, "a round trip failed\n");
            return 1;
        }
        ours.push_back(a.ms);
        ref.push_back(b.ms);
        oursMb.push_back(a.extraMb);
        refMb.push_back(b.extraMb);
    }
    const double t = median(ours) / median(ref);
    const double m = median(oursMb) / std::max(1.0, median(refMb));
    std::printf(
        "office bridge, 20 MB: document %.0f ms, plain text %.0f ms: ratio %.2f (goal <= 1.6)\n",
        median(ours), median(ref), t);
    std::printf(
        "extra peak memory: document %.0f MB, plain text %.0f MB: ratio %.2f (goal <= 1.3); "
        "%.1f MB per MB of document\n",
        median(oursMb), median(refMb), m, median(oursMb) / 20.0);
    return 0;
}
