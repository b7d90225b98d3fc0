/*
 * Puts an office page in a web view and passes JSON texts between it and its hosts. The frame is a
 * stack that starts on a progress bar, moves to the view once it has loaded, and ends on a notice
 * if the view cannot start. A failed start or a crash is reported through the same signal as the
 * page's own messages, so a host listens in one place. A build without the web engine shows just
 * the notice and reports the same kind of error.
 */
#include "office_frame.h"

#include "features/docs/office_protocol.h"
#include "ui/kit/theme.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#ifdef QUORVANE_HAS_WEB
#include "web/web_host.h"
#endif

namespace quorvane {

QWidget* officeNotice(const QString& text, const QString& key, QRgb color) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(key);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // name() gives the colour as "#rrggbb", so the alpha is dropped: 0xFFC8CCD2 becomes "#c8ccd2".
    label->setStyleSheet(
        QStringLiteral("color: %1; padding: 24px;").arg(QColor::fromRgba(color).name()));
    return label;
}

QWidget* officeProgress(const QString& key) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    auto* bar = new QProgressBar;
    bar->setObjectName(key);
    // An empty range makes QProgressBar run without end instead of showing a share done.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedWidth(120);
    layout->addStretch(1);
    layout->addWidget(bar, 0, Qt::AlignCenter);
    layout->addStretch(1);
    return holder;
}

namespace {

QString startFailedText(const QString& reason) {
    return QStringLiteral("Cadrul web nu a pornit: ") + reason;
}

#ifdef QUORVANE_HAS_WEB

class WebOfficeFrame final : public OfficeFrame {
public:
    WebOfficeFrame(const QString& page, Timers* timers) {
        setObjectName(QStringLiteral("office-frame"));
        m_url = web::bundledUrl(QStringLiteral("office/") + page);
        m_stack = new QStackedLayout(this);
        // The first widget added to a QStackedLayout becomes the current one, so the bar shows
        // until the host reports a load.
        m_stack->addWidget(officeProgress(QStringLiteral("office-frame-starting")));
        web::WebHostConfig config;
        config.url = m_url;
        config.profile = web::WebProfile::offTheRecord;
        config.timers = timers;
        m_host = new web::WebHost(std::move(config));
        m_stack->addWidget(m_host);
        connect(m_host, &web::WebHost::loaded, this, [this](bool ok) {
            // A load that ends after a failed start must not cover the notice. m_failure is null
            // until then, so the check lets normal loads through.
            if (ok && m_stack->currentWidget() != m_failure) m_stack->setCurrentWidget(m_host);
        });
        connect(m_host, &web::WebHost::startFailed, this, [this] {
            const QString text = startFailedText(m_host->startReason());
            m_failure = officeNotice(text, QStringLiteral("office-frame-failed"));
            m_stack->addWidget(m_failure);
            m_stack->setCurrentWidget(m_failure);
            emit message(office::errorMessage(text));
        });
        connect(m_host, &web::WebHost::crashed, this, [this](const QString& reason) {
            emit message(office::errorMessage(QStringLiteral("pagina documentului s-a oprit (") +
                                              reason + QLatin1Char(')')));
        });
        connect(m_host, &web::WebHost::message, this, [this](const QString& text) {
            // Only the office page speaks for the document, never a page a
            // link might have put in its place.
            if (onOfficePage()) emit message(text);
        });
        // Key events go to the focused widget inside the host and not to this frame, so they are
        // watched on the application. Qt drops the filter when the frame is destroyed.
        qApp->installEventFilter(this);
    }

    void send(const QString& jsonText) override {
        // The address is checked on the way out too, so a document's text is not handed to another
        // page that the view has moved to.
        if (m_host->isReady() && onOfficePage()) m_host->send(jsonText);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            auto* widget = qobject_cast<QWidget*>(watched);
            auto* key = static_cast<QKeyEvent*>(event);
            // One key stroke can arrive as ShortcutOverride and then as KeyPress; only the second
            // is reported, or a single paste would count twice. The event is not consumed, so the
            // page still receives the key.
            if (widget && m_host->isAncestorOf(widget) && key->matches(QKeySequence::Paste) &&
                event->type() == QEvent::KeyPress)
                emit pasteShortcut();
        }
        return OfficeFrame::eventFilter(watched, event);
    }

private:
    bool onOfficePage() const {
        // The query and fragment are left out of the comparison: the page's own address with "#p2"
        // added still counts as the office page.
        return m_host->currentUrl().adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == m_url;
    }

    QUrl m_url;
    QStackedLayout* m_stack = nullptr;
    web::WebHost* m_host = nullptr;
    QWidget* m_failure = nullptr;
};

#else

// A build without the web engine: every page fails to start, once shown.
class WebOfficeFrame final : public OfficeFrame {
public:
    WebOfficeFrame(const QString&, Timers*) {
        auto* layout = new QVBoxLayout(this);
        const QString text =
            startFailedText(QStringLiteral("motorul web lipsește din această versiune"));
        layout->addWidget(officeNotice(text, QStringLiteral("office-frame-failed")));
        // Queued because nobody can be connected to the signal while the constructor runs. The
        // host gets the error once control is back in the event loop, or not at all if the frame
        // is gone by then.
        QMetaObject::invokeMethod(
            this, [this, text] { emit message(office::errorMessage(text)); }, Qt::QueuedConnection);
    }
    void send(const QString&) override {}
};

#endif

} // namespace

// The maker and its frames keep the bare timers pointer, so a given object has to outlive them.
// Each frame is made without a parent, and the caller takes it over.
OfficeFrameMaker webOfficeFrames(Timers* timers) {
    return
        [timers](const QString& page) -> OfficeFrame* { return new WebOfficeFrame(page, timers); };
}

} // namespace quorvane
