#pragma once

#include "features/docs/doc_tree.h"
#include "ui/kit/reload_queue.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QFrame>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace quorvane {

class DocsService;
class KeyedRows;
class Router;
class ScreenFrame;
class SendAction;

// What the ballot shows: the file, and the paragraphs of the version put to
// the vote (not of the current one, which a later save may have changed).
struct DocsVoteState {
    DocFileView view;
    qint64 textVersion = 0;   // the version the paragraphs come from
    bool textReadable = true; // false: the node no longer has that version's text
    QStringList paragraphs;
};

// The version whose paragraphs are voted: the vote's, or the current one for
// a file without a vote or a vote without a version.
qint64 votedVersion(const DocFileView& view);

// The grey line above the ballots: state, version, majority and members.
QString voteStatusLine(const DocVote& vote, qint64 version);

// A paragraph's counts and own choice; none voted when no part has the
// index, and the last part of that index when several have it.
DocPartVote partVote(const DocVote& vote, qint64 index);

// A "Da" or "Nu" chip: drawn chosen by what the node says, not by the press.
class DocsVoteChip final : public QPushButton {
    Q_OBJECT
public:
    explicit DocsVoteChip(const QString& key, QWidget* parent = nullptr);

protected:
    void nextCheckState() override {}
};

// The two chips of one question: "global" for the whole document, the
// paragraph's index otherwise.
class DocsBallot final : public QWidget {
    Q_OBJECT
public:
    explicit DocsBallot(const QString& id, QWidget* parent = nullptr);
    void set(qint64 yes, qint64 no, std::optional<DocChoice> mine, bool enabled);
    DocsVoteChip* yes() const { return m_yes; }
    DocsVoteChip* no() const { return m_no; }

private:
    DocsVoteChip* m_yes = nullptr;
    DocsVoteChip* m_no = nullptr;
};

// One paragraph in its card, with its ballot under it.
class DocsVoteParagraph final : public QFrame {
    Q_OBJECT
public:
    explicit DocsVoteParagraph(qint64 index, QWidget* parent = nullptr);
    void set(const QString& text, const DocPartVote& vote, bool enabled);
    DocsBallot* ballot() const { return m_ballot; }

private:
    qint64 m_index;
    QLabel* m_text = nullptr;
    DocsBallot* m_ballot = nullptr;
};

// The ballot of a file's vote: "Da" or "Nu" on the whole document and on each
// paragraph of the voted version. One vote is sent at a time; the newest
// reply, a load's or a vote's, is what the screen shows.
class DocsVoteScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    DocsVoteScreen(DocsService& docs, QString fileId, QWidget* parent = nullptr);

    ScreenFrame* frame() const { return m_frame; }
    KeyedRows* rows() const { return m_rows; }
    void reload() { m_reloads.now(); }

protected:
    void refreshOnReturn() override { reload(); }

private:
    QCoro::Task<> load();
    QCoro::Task<> vote(qint64 part, DocChoice choice);
    void shown();
    void showBar(const DocFile& file);
    void bindBallot(DocsBallot* ballot, qint64 part);

    DocsService& m_docs;
    QString m_id;
    ScreenFrame* m_frame = nullptr;
    KeyedRows* m_rows = nullptr;
    SendAction* m_sending = nullptr;
    std::optional<QString> m_barGroup;
    ScreenLoader<DocsVoteState> m_loader{*this, [this] { shown(); }};
    ReloadQueue m_reloads;
};

void registerDocsVoteRoute(Router& router);

} // namespace quorvane
