/*
 * Finds the shared library with the GStreamer backends at run time, resolves its C entry points
 * and makes RTC stacks and media players through them. Both makers call load() first; it searches
 * once and leaves function pointers or an error text in the one shared instance. A null result
 * means that backend is not to be had here.
 */
#include "backend_module.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLibrary>

namespace quorvane {

namespace {

constexpr auto kModuleName = "libquorvane_gst_backends.so";

// The order is the priority: a module beside the executable wins over the path fixed at build
// time. applicationDirPath() needs an application object, so that candidate is left out without
// one.
QStringList candidates() {
    QStringList paths;
    if (QCoreApplication::instance())
        paths << QCoreApplication::applicationDirPath() + QLatin1Char('/') + kModuleName;
#ifdef QUORVANE_GST_BACKENDS
    paths << QStringLiteral(QUORVANE_GST_BACKENDS);
#endif
    return paths;
}

} // namespace

BackendModule& BackendModule::instance() {
    static BackendModule module;
    return module;
}

void BackendModule::load() {
    if (m_tried) return;
    // Set before the search, so a failed search is not repeated either.
    m_tried = true;
    for (const QString& path : candidates()) {
        if (!QFileInfo::exists(path)) continue;
        QLibrary library(path);
        // The resolved pointers outlive this local object, so the library must stay mapped.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load()) {
            m_error = library.errorString();
            continue;
        }
        m_makeStack = reinterpret_cast<rtc::RtcStack* (*)(const rtc::StackSettings*)>(
            library.resolve("quorvane_make_rtc_stack"));
        // Optional: loaded() does not ask for it, and makeRtcStack() then skips the element check.
        m_missing =
            reinterpret_cast<const char* (*)()>(library.resolve("quorvane_rtc_missing_elements"));
        m_makePlayer = reinterpret_cast<media::MediaPlayer* (*)()>(
            library.resolve("quorvane_make_media_player"));
        if (loaded()) return;
        m_error = library.errorString();
    }
    if (m_error.isEmpty()) m_error = QStringLiteral("%1 lipsește").arg(kModuleName);
    qInfo().noquote() << "[backend] GStreamer indisponibil:" << m_error;
}

std::unique_ptr<rtc::RtcStack> BackendModule::makeRtcStack(const rtc::StackSettings& settings) {
    load();
    if (!m_makeStack) return nullptr;
    if (m_missing) {
        // Copied into a QString at once, as the module reuses its buffer.
        if (const QString missing = QString::fromUtf8(m_missing()); !missing.isEmpty()) {
            m_error = QStringLiteral("lipsesc elementele GStreamer: ") + missing;
            qInfo().noquote() << "[backend]" << m_error;
            return nullptr;
        }
    }
    return std::unique_ptr<rtc::RtcStack>(m_makeStack(&settings));
}

media::PlayerPtr BackendModule::makePlayer() {
    load();
    if (!m_makePlayer) return nullptr;
    return media::PlayerPtr(m_makePlayer());
}

} // namespace quorvane
