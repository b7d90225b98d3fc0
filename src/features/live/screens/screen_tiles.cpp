/*
 * Builds the tiles that fill the stage: a received screen, a notice for the user's own screen, and
 * two kinds of document under a bar. The document tiles and the received screen build their
 * widgets once, then bring them up to date from a refresh that can run again at no great cost. The
 * document tiles read the session and replace their viewer when the document's key changes, with
 * file-local helpers making the bars and viewers they share. The received screen instead hooks a
 * callback on the engine's renderer, which has to be let go before the tile leaves.
 */
#include "screen_tiles.h"

#include "features/docs/docs_api.h"
#include "features/docs/docs_service.h"
#include "features/docs/screens/doc_view.h"
#include "live/live_session.h"
#include "live/p2p_engine.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/icons.h"
#include "ui/kit/send_action.h"
#include "ui/kit/theme.h"
#include "ui/kit/video_view.h"
#include "zoom_pan_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

constexpr int kIcon = 16;
const QString kRedBar = QStringLiteral("background: #DC2626; border-radius: 10px;");
const QString kGreyBar = QStringLiteral("background: #4B5563; border-radius: 10px;");
const QString kDarkBar = QStringLiteral("background: rgba(0,0,0,150); border-radius: 10px;");

QLabel* iconLabel(const QIcon& icon, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setPixmap(Icons::pixmap(icon, kIcon, parent));
    l->setFixedSize(kIcon, kIcon);
    return l;
}

// Shared by the three tiles that can stop something; the key becomes the object name. The disabled
// colour keeps the label readable on white while the button is off.
QPushButton* makeStop(const QString& key, QWidget* parent) {
    auto* b = new QPushButton(QStringLiteral("Oprește"), parent);
    b->setObjectName(key);
    b->setStyleSheet(
        QStringLiteral("QPushButton { background: white; color: #B91C1C;"
                       " border: none; border-radius: 12px; padding: 4px 12px;"
                       " font-weight: 700; } QPushButton:disabled { color: #9CA3AF; }"));
    return b;
}

QToolButton* barButton(const QString& key, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(key);
    b->setAutoRaise(true);
    b->setIconSize(QSize(18, 18));
    return b;
}

// The bar of a document tile: a row with its own styled ground.
QWidget* makeBar(const QString& key, QHBoxLayout*& row, QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(key);
    bar->setAttribute(Qt::WA_StyledBackground);
    row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 8, 6);
    row->setSpacing(8);
    return bar;
}

// The expanding policy gives the text the spare width of the row, so the buttons after it stay at
// the right edge and a long name is cut instead of pushing them out.
ElidedLabel* makeBarText(QWidget* parent) {
    auto* t = new ElidedLabel({}, parent);
    t->setStyleSheet(QStringLiteral("color: white; font-weight: 700;"));
    t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return t;
}

// The object name has to be set before this, as it forms the selector: a bar named doc-bar gets
// "#doc-bar { … }". That keeps the ground off the labels and buttons inside. An equal style is not
// set again, which spares Qt from restyling the whole bar.
void setBarLook(QWidget* bar, const QString& look) {
    const QString style = QStringLiteral("#%1 { %2 }").arg(bar->objectName(), look);
    if (bar->styleSheet() != style) bar->setStyleSheet(style);
}

// The document viewer, or a notice where no documents service is reachable.
QWidget* docView(const StageDocsSource& source,
                 const std::function<DocViewSource(DocsService&)>& doc, const QString& key) {
    // The source is asked once per viewer made, not kept up to date afterwards. An empty source
    // counts as no service, and `doc` is called only when there is one to pass to it.
    const StageDocs docs = source ? source() : StageDocs{};
    if (!docs.docs)
        // Keyed apart, so the viewer is made once the service is reachable.
        return officeNotice(QStringLiteral("Documentul nu poate fi deschis aici."),
                            key + QStringLiteral("-none"));
    // A source may give a service without a frame maker; the web frames then stand in.
    OfficeFrameMaker frames = docs.frames ? docs.frames : webOfficeFrames();
    auto* view = new DocView(*docs.docs, doc(*docs.docs), std::move(frames));
    view->setObjectName(key);
    return view;
}

// The document area under a bar, on the viewers' dark ground.
QWidget* docHolder(QWidget* parent) {
    auto* h = new QWidget(parent);
    h->setObjectName(QStringLiteral("doc-ground"));
    h->setAttribute(Qt::WA_StyledBackground);
    h->setStyleSheet(QStringLiteral("#doc-ground { background: #1F232A; }"));
    auto* l = new QVBoxLayout(h);
    l->setContentsMargins(0, 0, 0, 0);
    return h;
}

// Takes over `view` by adding it to the holder's layout. The old viewer is deleted at once, so two
// never share the holder; deleting also takes it out of the layout, and a null `current` on the
// first call does no harm. The holder must come from docHolder(), which gives it the layout used
// here.
void putDoc(QWidget* holder, QPointer<QWidget>& current, QWidget* view) {
    delete current.data();
    current = view;
    holder->layout()->addWidget(view);
}

} // namespace

// ---- chip ----

ScreenChip::ScreenChip(const QIcon& icon, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("screen-chip"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    if (!icon.isNull()) row->addWidget(iconLabel(icon, this));
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setStyleSheet(QStringLiteral("color: white; font-size: 12px;"));
    row->addWidget(m_text);
}

// The chip sits in no layout of its parent, so it has to fit itself to a new text. An unchanged
// text returns early, as refresh() calls this again and again.
void ScreenChip::setText(const QString& text) {
    if (m_text->text() == text) return;
    m_text->setText(text);
    adjustSize();
}

QString ScreenChip::text() const {
    return m_text->text();
}

void ScreenChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 160));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

// ---- received screen ----

ReceivedScreen::ReceivedScreen(P2PEngine* engine, Timers& timers, QWidget* parent)
    : QWidget(parent), m_engine(engine) {
    setObjectName(QStringLiteral("screen-received"));
    m_waiting = new QWidget(this);
    auto* col = new QVBoxLayout(m_waiting);
    col->addStretch();
    auto* spin = new QProgressBar(m_waiting);
    // An equal minimum and maximum of 0 makes Qt show a busy bar with no progress value.
    spin->setRange(0, 0);
    spin->setTextVisible(false);
    spin->setFixedSize(120, 6);
    col->addWidget(spin, 0, Qt::AlignCenter);
    m_waitingText = new QLabel(m_waiting);
    m_waitingText->setObjectName(QStringLiteral("screen-waiting"));
    m_waitingText->setTextFormat(Qt::PlainText);
    m_waitingText->setAlignment(Qt::AlignCenter);
    m_waitingText->setWordWrap(true);
    m_waitingText->setStyleSheet(QStringLiteral("color: #E5E7EB;"));
    col->addWidget(m_waitingText);
    col->addStretch();

    m_video = new VideoView;
    m_video->setFit(VideoView::Fit::contain);
    m_zoom = new ZoomPanArea(m_video, this);
    m_chip = new ScreenChip(Icons::screen(Qt::white), this);
    m_chip->setObjectName(QStringLiteral("screen-name-chip"));
    m_hintChip = new ScreenChip({}, this);
    m_hintChip->setObjectName(QStringLiteral("screen-hint"));
    m_hintChip->setText(QStringLiteral("Două degete: mărești și muți · două atingeri: la loc"));
    // The hint goes 5 s after the tile first shows, and never comes back on it.
    m_hintTimer = timers.once(kHintMs, [this] {
        m_hint = false;
        refresh();
    });
    // The renderer must be looked up first, since refresh() works out from it whether a stream is
    // there.
    follow();
    refresh();
}

ReceivedScreen::~ReceivedScreen() {
    retire();
}

// May be called twice: the first call nulls both pointers, so when the destructor calls it again
// the renderer is left alone, along with any handler another tile has put on it since.
void ReceivedScreen::retire() {
    m_hintTimer.reset();
    // The engine may have let its renderer go: only a renderer it still holds is touched.
    if (m_engine && m_renderer && m_engine->screenRenderer() == m_renderer)
        m_renderer->onFrame = nullptr;
    m_renderer = nullptr;
    m_engine = nullptr;
}

// Hooks the engine's current renderer, which can appear or change after the tile was made; set()
// therefore calls this on each rebuild of the stage. The same renderer returns early and keeps its
// handler, and no renderer leaves the tile waiting.
void ReceivedScreen::follow() {
    rtc::VideoRenderer* r = m_engine ? m_engine->screenRenderer() : nullptr;
    if (r == m_renderer) return;
    m_renderer = r;
    if (!r) return;
    // The renderer belongs to the engine and can outlive the tile, so the handler holds a guarded
    // pointer and drops frames that come after the tile is gone.
    QPointer<ReceivedScreen> self(this);
    r->onFrame = [self](const QImage& frame) {
        if (!self) return;
        self->m_video->setFrame(frame);
        // The first frame switches the tile from waiting to the picture without a notification
        // from the session. Once streaming is on, later frames skip the relayout.
        if (!self->m_streaming) self->refresh();
    };
}

void ReceivedScreen::set(const QString& presenterName, int topInset) {
    m_name = presenterName;
    m_topInset = topInset;
    follow();
    refresh();
}

// Recomputes everything visible from the renderer, the name and the hint flag. Waiting and picture
// are exact opposites, so one of the two is shown at any time. With an empty name the chip reads
// "Ecran arătat", and the waiting line leaves out "lui".
void ReceivedScreen::refresh() {
    m_streaming = m_renderer && m_renderer->stream();
    const QString waiting = QStringLiteral("Vine ecranul ") +
                            (m_name.isEmpty() ? QString() : QStringLiteral("lui ") + m_name) +
                            QStringLiteral("…");
    if (m_waitingText->text() != waiting) m_waitingText->setText(waiting);
    m_chip->setText(m_name.isEmpty() ? QStringLiteral("Ecran arătat")
                                     : QStringLiteral("Ecranul lui ") + m_name);
    m_waiting->setVisible(!m_streaming);
    m_zoom->setVisible(m_streaming);
    m_hintChip->setVisible(m_streaming && m_hint);
    place();
}

// The children overlap, so they are placed by hand. In a 640 by 360 tile a hint chip of 200 by 24
// goes to x = 640 - 8 - 200 = 432 and y = 360 - 8 - 24 = 328; with a top inset of 40 the name chip
// sits at y = 46. Raising both keeps them above the picture.
void ReceivedScreen::place() {
    m_waiting->setGeometry(rect());
    m_zoom->setGeometry(rect());
    m_chip->adjustSize();
    m_chip->move(8, m_topInset + 6);
    m_chip->raise();
    m_hintChip->adjustSize();
    m_hintChip->move(width() - 8 - m_hintChip->width(), height() - 8 - m_hintChip->height());
    m_hintChip->raise();
}

void ReceivedScreen::resizeEvent(QResizeEvent*) {
    place();
}

// ---- own screen ----

OwnScreen::OwnScreen(LiveSession& session, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("screen-own"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 12, 12, 12);
    QHBoxLayout* row = nullptr;
    auto* bar = makeBar(QStringLiteral("own-screen-bar"), row, this);
    setBarLook(bar, kRedBar);
    row->addWidget(iconLabel(Icons::circle(Qt::white), bar));
    auto* text = makeBarText(bar);
    text->setText(QStringLiteral("Arăți ecranul"));
    row->addWidget(text, 1);
    auto* stop = makeStop(QStringLiteral("screen-stop"), bar);
    // The coroutine gets a guarded pointer, so a press handled after the session has gone does
    // nothing.
    QPointer<LiveSession> s(&session);
    bindSend(stop, [s]() -> QCoro::Task<> {
        if (s) co_await s->stopScreen();
    });
    row->addWidget(stop);
    col->addWidget(bar);
    auto* line =
        new QLabel(QStringLiteral("Toți văd ecranul sau fereastra aleasă, cât timp arăți."), this);
    line->setObjectName(QStringLiteral("screen-own-text"));
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color: #E5E7EB;"));
    col->addWidget(line, 1);
}

// ---- presented document ----

PresentArea::PresentArea(LiveSession& session, StageDocsSource docs, QWidget* parent)
    : QWidget(parent), m_session(session), m_docs(std::move(docs)) {
    setObjectName(QStringLiteral("screen-present"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QHBoxLayout* row = nullptr;
    m_bar = makeBar(QStringLiteral("present-bar"), row, this);
    m_icon = new QLabel(m_bar);
    m_icon->setFixedSize(kIcon, kIcon);
    row->addWidget(m_icon);
    m_text = makeBarText(m_bar);
    row->addWidget(m_text, 1);
    m_stop = makeStop(QStringLiteral("screen-stop"), m_bar);
    QPointer<LiveSession> s(&session);
    bindSend(m_stop, [s]() -> QCoro::Task<> {
        if (s) co_await s->stopScreen();
    });
    row->addWidget(m_stop);
    m_full = barButton(QStringLiteral("doc-full"), m_bar);
    connect(m_full, &QToolButton::clicked, this, [this] {
        // The whole view is read, one flag flipped and all of it written back, so its other fields
        // keep their values. The button's own icon is not touched here; refresh() sets it from the
        // flag.
        ScreenView view = m_session.screenView();
        view.full = !view.full;
        m_session.setScreenView(view);
    });
    row->addWidget(m_full);
    m_close = barButton(QStringLiteral("doc-close"), m_bar);
    m_close->setIcon(Icons::close(Qt::white));
    m_close->setToolTip(QStringLiteral("Închide documentul"));
    connect(m_close, &QToolButton::clicked, this, [this] { m_session.closeDoc(); });
    row->addWidget(m_close);
    col->addWidget(m_bar);
    m_holder = docHolder(this);
    col->addWidget(m_holder, 1);
    // Last in the constructor, because refresh() uses the bar, its buttons and the holder without
    // checking them.
    refresh();
}

QString PresentArea::barText() const {
    return m_text->text();
}

void PresentArea::refresh() {
    const LiveSession& s = m_session;
    const bool full = s.screenView().full;
    // Filling the page keeps the bar up even with the controls hidden, since the button that
    // leaves that state is on it.
    m_bar->setVisible(s.showControls() || full);
    m_red = s.sharingScreen();
    // An empty m_look differs from both true and false, so the first refresh styles the bar in
    // either case; after that only a change of colour does.
    if (m_look != m_red) {
        m_look = m_red;
        setBarLook(m_bar, m_red ? kRedBar : kGreyBar);
        m_icon->setPixmap(Icons::pixmap(
            m_red ? Icons::circle(Qt::white) : Icons::stopScreen(Qt::white), kIcon, this));
    }
    m_text->setText(m_red ? QStringLiteral("Toți văd: ") + s.presentDocName()
                          : QStringLiteral("Ecranul nu se trimite: apasă „Ecran”"));
    // Without a screen being sent there is nothing to stop, so the grey bar shows its request to
    // press "Ecran" and no stop button.
    m_stop->setVisible(m_red);
    m_full->setToolTip(full ? QStringLiteral("Înapoi")
                            : QStringLiteral("Documentul pe tot ecranul"));
    m_full->setIcon(full ? Icons::back(Qt::white) : Icons::openInto(Qt::white));
    // Another document gets a viewer of its own.
    const QString key = QStringLiteral("present-") + s.presentDocId().value_or(QString());
    // The viewer's object name records which document it shows: going from id 7 to 8 compares
    // "present-7" with "present-8" and makes a new one. The same id keeps the viewer as it is, and
    // so does a missing id.
    if (s.presentDocId() && (!m_doc || m_doc->objectName() != key))
        putDoc(m_holder, m_doc,
               docView(
                   m_docs,
                   [id = *s.presentDocId(), name = s.presentDocName()](DocsService& docs) {
                       // By its id, under the name it is presented with.
                       DocsApi* api = &docs.api();
                       // The id and name are copies, so a later change in the session does not
                       // alter what this viewer loads. The API is held by bare pointer and has to
                       // stay alive for as long as the content may be asked for.
                       return DocViewSource::loaded(id, name,
                                                    [api, id]() { return api->content(id); });
                   },
                   key));
}

// ---- document in place of a screen ----

DocArea::DocArea(LiveSession& session, StageDocsSource docs, QWidget* parent)
    : QWidget(parent), m_session(session), m_docs(std::move(docs)) {
    setObjectName(QStringLiteral("screen-doc"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    QHBoxLayout* row = nullptr;
    m_bar = makeBar(QStringLiteral("doc-bar"), row, this);
    row->addWidget(iconLabel(Icons::document(Qt::white), m_bar));
    m_text = makeBarText(m_bar);
    row->addWidget(m_text, 1);
    m_stop = makeStop(QStringLiteral("doc-stop"), m_bar);
    // Goes straight to the session; the bar itself changes when refresh() next finds that
    // sharingDoc() has turned false.
    connect(m_stop, &QPushButton::clicked, this, [this] { m_session.stopDoc(); });
    row->addWidget(m_stop);
    // Others keep the button's height, so the bar does not jump.
    QSizePolicy keep = m_stop->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_stop->setSizePolicy(keep);
    col->addWidget(m_bar);
    m_holder = docHolder(this);
    col->addWidget(m_holder, 1);
    refresh();
}

QString DocArea::barText() const {
    return m_text->text();
}

// The bar is updated each time, the viewer only when the file's id changes. A presenter sees
// "Arăți: " and the file name; others see the presenter's name, a colon and the file name.
void DocArea::refresh() {
    const LiveSession& s = m_session;
    m_red = s.sharingDoc();
    if (m_look != m_red) {
        m_look = m_red;
        setBarLook(m_bar, m_red ? kRedBar : kDarkBar);
    }
    m_text->setText(m_red ? QStringLiteral("Arăți: ") + s.screenFileName()
                          : s.screenName() + QStringLiteral(": ") + s.screenFileName());
    m_stop->setVisible(m_red);
    // The bar is already up to date here; with no file id there is nothing to load, and the
    // present viewer stays.
    if (!s.screenFileId()) return;
    const QString key = QStringLiteral("live-doc-") + *s.screenFileId();
    // Only the id is compared, so a new name or link for the same file does not reload the
    // document. The notice for a missing service has another key, so it fails this test and the
    // viewer is tried again on each refresh.
    if (m_doc && m_doc->objectName() == key) return;
    // The server's link only ever reaches the documents client's live
    // content; without one the document is read by its id.
    const auto source = [id = *s.screenFileId(), name = s.screenFileName(),
                         link = s.screenLink()](DocsService&) {
        return link ? DocViewSource::live(id, name, *link) : DocViewSource::file(id);
    };
    putDoc(m_holder, m_doc, docView(m_docs, source, key));
}

} // namespace quorvane
