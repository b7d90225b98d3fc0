/*
 * Turns the session's state into one tile widget and hands it to the stage grid. rebuild() drives
 * it all: choose() picks the kind, screenSeated() can veto it, and a text key decides whether the
 * present widget stays or a new one is made. The tile is then refreshed in place, and the grid is
 * rebuilt last.
 */
#include "screen_stage.h"

#include "live/live_session.h"
#include "live/live_view_facts.h"
#include "stage_grid.h"
#include "ui/app_context.h"
#include "ui/router/router.h"

namespace quorvane {

ScreenStage::ScreenStage(LiveSession& session, int topInset, StageDocsSource docs, QWidget* parent)
    : QWidget(parent), m_session(session), m_topInset(topInset), m_docs(std::move(docs)) {
    setObjectName(QStringLiteral("screen-stage"));
    m_grid = new StageGrid(session, nullptr, this);
    rebuild();
}

// A document id is enough while nobody is named; once another participant is named this turns
// false, and choose() goes on to the screen tiles.
bool ScreenStage::presenting(const LiveSession& s) {
    return s.presentDocId() && (!s.screenUserId() || *s.screenUserId() == s.myUserId());
}

// The order of the tests is the priority, and received is the fallback: it is also given when
// nobody is named, where watching() says false.
ScreenStage::Tile ScreenStage::choose(const LiveSession& s) {
    if (!s.engine()) return Tile::none;
    if (s.screenFileId()) return Tile::doc;
    if (presenting(s)) return Tile::present;
    if (!s.sharingScreen()) return Tile::received;
    return Tile::own;
}

bool ScreenStage::watching(const LiveSession& s) {
    return !s.screenFileId() && !presenting(s) && !s.sharingScreen() && s.screenUserId();
}

void ScreenStage::setTopInset(int inset) {
    if (inset == m_topInset) return;
    m_topInset = inset;
    if (auto* r = qobject_cast<ReceivedScreen*>(m_view.data()))
        r->set(m_session.screenName(), m_topInset);
}

// Looked up anew at each call, because the router is found from this widget's place and there may
// be none yet when the constructor runs rebuild().
StageDocs ScreenStage::docs() const {
    if (m_docs) return m_docs();
    Router* router = Router::of(this);
    if (!router) return {};
    return {router->context().docs, router->context().officeFrames};
}

bool ScreenStage::screenSeated() const {
    // The tile is made only where the grid will seat it: one that was never
    // seated would run its timer and load its document for nothing.
    const StageFacts facts = stageFactsOf(m_session);
    const QList<StagePerson> people = screenPeople(facts, nullptr);
    const auto layout = screenLayout(facts, int(people.size()));
    if (!layout) return false;
    // People past the last cell get no seat: with 4 cells, a screen entry at index 4 is not
    // reached and the answer is false.
    for (int a = 0; a < people.size() && a < layout->cells.size(); ++a)
        if (people[a].id == StagePerson::kScreenId) return true;
    return false;
}

void ScreenStage::rebuild() {
    const LiveSession& s = m_session;
    // Nothing presented, or the screen hidden from this user's view: no tile,
    // so the next one starts afresh.
    Tile tile = liveview::screenArea(s) ? choose(s) : Tile::none;
    if (tile != Tile::none && !screenSeated()) tile = Tile::none;
    QString key;
    switch (tile) {
    case Tile::doc:
        key = QStringLiteral("doc:") + s.screenFileId().value_or(QString());
        break;
    case Tile::present:
        key = QStringLiteral("present");
        break;
    case Tile::received:
        key = QStringLiteral("received");
        break;
    case Tile::own:
        key = QStringLiteral("own");
        break;
    case Tile::none:
        break;
    }
    // The document's id is part of the doc key, so another file makes a new tile, while "present"
    // carries none because PresentArea swaps its own viewer.
    if (key != m_key || !m_view) {
        // A press inside the old tile may be what brought this change: it goes later.
        if (m_view) {
            // Must come before a new ReceivedScreen hooks the same renderer: the old tile is
            // deleted later, and its destructor would otherwise clear the new tile's frame
            // handler.
            if (auto* r = qobject_cast<ReceivedScreen*>(m_view.data())) r->retire();
            m_view->hide();
            m_view->deleteLater();
        }
        m_view = nullptr;
        m_key = key;
        m_tile = tile;
        const QPointer<const ScreenStage> self(this);
        StageDocsSource docs = [self] { return self ? self->docs() : StageDocs{}; };
        switch (tile) {
        case Tile::doc:
            m_view = new DocArea(m_session, docs);
            break;
        case Tile::present:
            m_view = new PresentArea(m_session, docs);
            break;
        case Tile::received:
            m_view = new ReceivedScreen(s.engine(), m_session.timers());
            break;
        case Tile::own:
            m_view = new OwnScreen(m_session);
            break;
        case Tile::none:
            break;
        }
    }
    if (auto* r = qobject_cast<ReceivedScreen*>(m_view.data())) r->set(s.screenName(), m_topInset);
    if (auto* p = qobject_cast<PresentArea*>(m_view.data())) p->refresh();
    if (auto* d = qobject_cast<DocArea*>(m_view.data())) d->refresh();
    m_grid->setVisible(s.engine() != nullptr);
    m_grid->setScreen(m_view);
    m_grid->rebuild();
}

void ScreenStage::resizeEvent(QResizeEvent*) {
    m_grid->setGeometry(rect());
}

} // namespace quorvane
