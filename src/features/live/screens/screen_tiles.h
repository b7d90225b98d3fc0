#pragma once

#include "core/timers.h"
#include "features/docs/screens/office_frame.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace quorvane {

class DocsService;
class ElidedLabel;
class LiveSession;
class P2PEngine;
class VideoView;
class ZoomPanArea;

namespace rtc {
class VideoRenderer;
}

// What a document tile needs to show a document; no service: a notice.
struct StageDocs {
    DocsService* docs = nullptr;
    OfficeFrameMaker frames;
};
using StageDocsSource = std::function<StageDocs()>;

// A small dark translucent rounded label in white, with an optional icon;
// presses go through it.
class ScreenChip final : public QWidget {
    Q_OBJECT
public:
    explicit ScreenChip(const QIcon& icon, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_text = nullptr;
};

// Another participant's screen as it comes in: a spinner until the stream
// is there, then the picture fitted inside a zoom and pan area, the name
// chip, and for the first 5 s a hint on the gestures.
class ReceivedScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHintMs = 5000;

    ReceivedScreen(P2PEngine* engine, Timers& timers, QWidget* parent = nullptr);
    ~ReceivedScreen() override;

    void set(const QString& presenterName, int topInset);
    // The tile is leaving: it stops listening and its timer ends now, not
    // when its deletion comes round.
    void retire();
    bool streaming() const { return m_streaming; }
    bool hintOn() const { return m_hint; }
    QLabel* waitingText() const { return m_waitingText; }
    QWidget* waiting() const { return m_waiting; }
    ZoomPanArea* zoomArea() const { return m_zoom; }
    VideoView* video() const { return m_video; }
    ScreenChip* nameChip() const { return m_chip; }
    ScreenChip* hint() const { return m_hintChip; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void refresh();
    void place();

    QPointer<P2PEngine> m_engine;
    rtc::VideoRenderer* m_renderer = nullptr;
    QString m_name;
    int m_topInset = 0;
    bool m_streaming = false;
    bool m_hint = true;
    Timer m_hintTimer;
    QWidget* m_waiting = nullptr;
    QLabel* m_waitingText = nullptr;
    VideoView* m_video = nullptr;
    ZoomPanArea* m_zoom = nullptr;
    ScreenChip* m_chip = nullptr;
    ScreenChip* m_hintChip = nullptr;
};

// This user's own screen while it is sent: a red bar to stop it and a line
// in place of the picture, which would only mirror itself.
class OwnScreen final : public QWidget {
    Q_OBJECT
public:
    explicit OwnScreen(LiveSession& session, QWidget* parent = nullptr);
};

// A document this user presents from the app: its bar (while the controls
// are shown or it fills the page) and the document itself.
class PresentArea final : public QWidget {
    Q_OBJECT
public:
    PresentArea(LiveSession& session, StageDocsSource docs, QWidget* parent = nullptr);
    void refresh();
    QWidget* bar() const { return m_bar; }
    bool barRed() const { return m_red; }
    QString barText() const;
    QPushButton* stopButton() const { return m_stop; }
    QToolButton* fullButton() const { return m_full; }
    QToolButton* closeButton() const { return m_close; }
    QWidget* document() const { return m_doc; }

private:
    LiveSession& m_session;
    StageDocsSource m_docs;
    QWidget* m_bar = nullptr;
    QLabel* m_icon = nullptr;
    ElidedLabel* m_text = nullptr;
    QPushButton* m_stop = nullptr;
    QToolButton* m_full = nullptr;
    QToolButton* m_close = nullptr;
    QWidget* m_holder = nullptr;
    QPointer<QWidget> m_doc;
    bool m_red = false;
    std::optional<bool> m_look; // red or grey, as last styled
};

// A document the server shows in place of a screen: a bar naming it (with
// "Oprește" for its presenter) and the document, read through its live link.
class DocArea final : public QWidget {
    Q_OBJECT
public:
    DocArea(LiveSession& session, StageDocsSource docs, QWidget* parent = nullptr);
    void refresh();
    QWidget* bar() const { return m_bar; }
    bool barRed() const { return m_red; }
    QString barText() const;
    QPushButton* stopButton() const { return m_stop; }
    QWidget* document() const { return m_doc; }

private:
    LiveSession& m_session;
    StageDocsSource m_docs;
    QWidget* m_bar = nullptr;
    ElidedLabel* m_text = nullptr;
    QPushButton* m_stop = nullptr;
    QWidget* m_holder = nullptr;
    QPointer<QWidget> m_doc;
    bool m_red = false;
    std::optional<bool> m_look;
};

} // namespace quorvane
