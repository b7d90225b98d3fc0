// Replays a fuzz target's seed corpus without libFuzzer: every file of the
// folders (or the files) given is passed to the target's entry once, so the
// test suite's sanitizer build checks each seed.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int replay(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    // Named before it runs: a sanitizer stops the program on the seed at fault.
    std::fprintf(stderr, "seed %s (%lld bytes)\n", qPrintable(path), qlonglong(bytes.size()));
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                           std::size_t(bytes.size()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    int failures = 0;
    int seeds = 0;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(arg).isDir()) {
            const QDir dir(arg);
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
                failures += replay(dir.filePath(name));
                ++seeds;
            }
        } else {
            failures += replay(arg);
            ++seeds;
        }
    }
    if (seeds == 0) {
        std::fprintf(stderr, "no seeds found\n");
        return 1;
    }
    std::fprintf(stderr, "%d seeds replayed\n", seeds);
    return failures == 0 ? 0 : 1;
}
