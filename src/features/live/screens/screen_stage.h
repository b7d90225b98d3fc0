#pragma once

#include "screen_tiles.h"

#include <QPointer>
#include <QWidget>

namespace quorvane {

class LiveSession;
class StageGrid;

// The stage while something is presented: one tile for it (another
// participant's screen, this user's own screen, a document this user
// presents, or a document the server shows) laid out by the stage grid with
// the people of this user's screen view. Its owner calls rebuild() on every
// notification of the session; a tile that stays the same kind (and the same
// document) is kept, with its zoom and hint.
class ScreenStage final : public QWidget {
    Q_OBJECT
public:
    enum class Tile { none, doc, present, received, own };

    // Without docs the documents service of the page's router is used.
    ScreenStage(LiveSession& session, int topInset, StageDocsSource docs = {},
                QWidget* parent = nullptr);

    // Which tile the session's state asks for.
    static Tile choose(const LiveSession& session);
    // Another participant's screen video is the tile.
    static bool watching(const LiveSession& session);
    // This user presents a document of the app, and nobody else is named.
    static bool presenting(const LiveSession& session);

    void setTopInset(int inset);
    void rebuild();
    Tile tile() const { return m_tile; }
    QWidget* tileView() const { return m_view; }
    StageGrid* grid() const { return m_grid; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    StageDocs docs() const;
    bool screenSeated() const;

    LiveSession& m_session;
    int m_topInset = 0;
    StageDocsSource m_docs;
    StageGrid* m_grid = nullptr;
    Tile m_tile = Tile::none;
    QString m_key;
    QPointer<QWidget> m_view;
};

} // namespace quorvane
