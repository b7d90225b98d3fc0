/*
 * Shows the vote on one document: a ballot for the whole text and, when the voted version's text
 * can be read, one for each paragraph. load() reads the file first and then the text of the
 * version under vote, and both end up in the loader as one DocsVoteState. shown() turns that state
 * into keyed row parts, each with a closure that makes the widget and one that fills it. A tap on
 * a chip runs vote() through m_sending, and the reply replaces the file's view while the
 * paragraphs stay. Part -1 stands for the whole document, parts from 0 up for its paragraphs.
 */
#include "docs_vote_screen.h"

#include "docs_kit.h"
#include "features/docs/docs_service.h"
#include "ui/app_context.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/send_action.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvane {

namespace {

const QString kTitle = QStringLiteral("Vot");

// The format is fixed to plain text because Qt labels otherwise guess it: a document paragraph
// holding "<b>" would be drawn as markup instead of shown as written.
QLabel* plainLabel(const QString& key, bool grey) {
    auto* label = new QLabel;
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (grey) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Palette::of(Palette::muted));
        label->setPalette(palette);
    }
    return label;
}

// The colour is chosen only when the label is made, the text each time the part is filled. A key
// must therefore keep one value of grey, as each key below does.
KeyedRows::Part textPart(const QString& key, const QString& text, bool grey) {
    return {key, [key, grey] { return plainLabel(key, grey); },
            [text](QWidget* w) { static_cast<QLabel*>(w)->setText(text); }};
}

// The cast is unchecked, so docsSection() has to return a QLabel. The title is also set on filling
// because it can change under the same key, as the paragraph count does.
KeyedRows::Part sectionPart(const QString& key, const QString& title) {
    return {key, [key, title] { return docsSection(title, key); },
            [title](QWidget* w) { static_cast<QLabel*>(w)->setText(title); }};
}

} // namespace

// A vote's version counts only when it is above 0. With the file at version 5, a vote on version 3
// gives 3, while no vote, or one with version 0, gives 5.
qint64 votedVersion(const DocFileView& view) {
    const std::optional<DocVote>& vote = view.file.vote;
    return vote && vote->version > 0 ? vote->version : view.file.version;
}

// An open vote reads as open whatever `passed` holds, and a closed one without a result reads as
// not passed. A closed, passed vote with majority 4 of 7 members on version 3 gives "A trecut ·
// versiunea 3 · trebuie 4 din 7 membri".
QString voteStatusLine(const DocVote& vote, qint64 version) {
    QString state = QStringLiteral("Nu a trecut");
    if (vote.open)
        state = QStringLiteral("Se votează");
    else if (vote.passed.value_or(false))
        state = QStringLiteral("A trecut");
    return state + QStringLiteral(" · versiunea ") + QString::number(version) +
           QStringLiteral(" · trebuie ") + QString::number(vote.majority) +
           QStringLiteral(" din ") + QString::number(vote.members) + QStringLiteral(" membri");
}

// A part without an entry in the vote comes back as a default DocPartVote carrying the asked
// index, so the caller needs no missing case. If an index appears twice, the last entry wins.
DocPartVote partVote(const DocVote& vote, qint64 index) {
    DocPartVote found;
    found.index = index;
    for (const DocPartVote& p : vote.parts)
        if (p.index == index) found = p;
    return found;
}

DocsVoteChip::DocsVoteChip(const QString& key, QWidget* parent) : QPushButton(parent) {
    setObjectName(key);
    setAccessibleName(key);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // The last rule keeps a chosen chip's text coloured while it is disabled, so the member's own
    // vote stays visible during sending and when voting is not allowed.
    setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #D0D5DD; border-radius: 10px;"
                                 " padding: 4px 14px; background: white; color: #101828; }"
                                 "QPushButton:checked { background: #E0E7FF;"
                                 " border-color: #6366F1; color: #3730A3; font-weight: bold; }"
                                 "QPushButton:disabled { color: #98A2B3; }"
                                 "QPushButton:checked:disabled { color: #6366F1; }"));
}

// The id becomes part of the object names of the ballot and both chips, so it must be unique on
// the screen: "global", or a paragraph's index, as in "vote-0-yes".
DocsBallot::DocsBallot(const QString& id, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("docs-ballot-") + id);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_yes = new DocsVoteChip(QStringLiteral("vote-") + id + QStringLiteral("-yes"), this);
    m_no = new DocsVoteChip(QStringLiteral("vote-") + id + QStringLiteral("-no"), this);
    row->addWidget(m_yes);
    row->addWidget(m_no);
    row->addStretch(1);
}

void DocsBallot::set(qint64 yes, qint64 no, std::optional<DocChoice> mine, bool enabled) {
    m_yes->setText(QStringLiteral("Da · ") + QString::number(yes));
    m_no->setText(QStringLiteral("Nu · ") + QString::number(no));
    // A checkable button flips itself when clicked, before any reply. Setting both chips from
    // `mine` brings them back to the recorded vote; an empty `mine` equals neither choice and
    // leaves both unchecked.
    m_yes->setChecked(mine == DocChoice::yes);
    m_no->setChecked(mine == DocChoice::no);
    m_yes->setEnabled(enabled);
    m_no->setEnabled(enabled);
}

DocsVoteParagraph::DocsVoteParagraph(qint64 index, QWidget* parent)
    : QFrame(parent), m_index(index) {
    const QString id = QString::number(index);
    setObjectName(QStringLiteral("docs-vote-paragraph-") + id);
    // Qt style sheets write the "::" of a namespace as "--". The class selector keeps the border
    // off the text label, which is a QFrame too; renaming the class or the namespace means
    // changing this string as well.
    setStyleSheet(QStringLiteral("quorvane--DocsVoteParagraph { background: white;"
                                 " border: 1px solid #E2E5EA; border-radius: 10px; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    m_text = plainLabel(QStringLiteral("docs-vote-text-") + id, false);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_text);
    m_ballot = new DocsBallot(id, this);
    column->addWidget(m_ballot);
}

void DocsVoteParagraph::set(const QString& text, const DocPartVote& vote, bool enabled) {
    // Parts count from 0 and readers from 1: the paragraph voted as part 0 is shown as "1. ".
    m_text->setText(QString::number(m_index + 1) + QStringLiteral(". ") + text);
    m_ballot->set(vote.yes, vote.no, vote.mine, enabled);
}

DocsVoteScreen::DocsVoteScreen(DocsService& docs, QString fileId, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_docs(docs), m_id(std::move(fileId)),
      m_reloads([this] { return load(); }) {
    setObjectName(QStringLiteral("docs-vote-screen"));
    m_sending = new SendAction(this);
    // The chips follow the action: disabled while a vote is on its way.
    connect(m_sending, &SendAction::busyChanged, this, [this] { shown(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScreenFrame({.scrollKey = QStringLiteral("docs-vote-scroll"),
                               .loadingKey = QStringLiteral("docs-vote-loading"),
                               .errorKey = QStringLiteral("docs-vote-error"),
                               .emptyKey = QStringLiteral("docs-vote-empty")});
    // The file's name and group are unknown until the first load, so this bar has the bare title
    // and showBar() completes or replaces it.
    m_frame->setTopBar(new TopBar({.title = kTitle, .showHome = true}));
    m_rows = new KeyedRows(8);
    m_frame->column()->addWidget(m_rows);
    m_frame->column()->addStretch(1);
    layout->addWidget(m_frame);
    m_frame->showLoading();
    // Started last, because the result is drawn into the frame and rows built above.
    m_reloads.now();
}

QCoro::Task<> DocsVoteScreen::load() {
    DocsApi& api = m_docs.api();
    // Named apart from the wait: g++ 12 mishandles temporaries inside co_await.
    ScreenLoader<DocsVoteState>::Call call = [&api, id = m_id]() -> QCoro::Task<DocsVoteState> {
        DocsVoteState out;
        // Outside the try: without the file there is nothing to vote on, so a failure here fails
        // the whole load.
        out.view = co_await api.file(id);
        out.textVersion = votedVersion(out.view);
        const std::optional<DocVote>& vote = out.view.file.vote;
        // Stays empty when the vote names no version above 0; textVersion then holds the file's
        // current version.
        std::optional<qint64> version;
        if (vote && vote->version > 0) version = vote->version;
        try {
            const QByteArray bytes = co_await api.content(id, version);
            // Inside the try as well, so a DocsError thrown while splitting the text also leaves
            // only the vote on the whole document.
            out.paragraphs = DocsService::paragraphs(out.view.file.format, bytes);
        } catch (const DocsError&) {
            // The node refused that version's text (deleted, not on the storage):
            // the vote stands, on the whole document only. A dropped connection
            // is no such answer and fails the load.
            out.textReadable = false;
        }
        co_return out;
    };
    co_await m_loader.load(std::move(call));
}

QCoro::Task<> DocsVoteScreen::vote(qint64 part, DocChoice choice) {
    QPointer<DocsVoteScreen> self(this);
    DocsApi& api = m_docs.api();
    ScreenLoader<DocsVoteState>::Call call = [self, &api, id = m_id, part,
                                              choice]() -> QCoro::Task<DocsVoteState> {
        DocFileView view = co_await api.vote(id, part, choice);
        // The paragraphs are not read again: they stay those shown when the
        // reply comes, whichever load brought them.
        DocsVoteState out;
        // The copy also brings the old textVersion and textReadable, which still describe the
        // paragraphs on screen. The pointer is tested because the screen may be gone when the
        // reply arrives.
        if (self && self->m_loader.value) out = *self->m_loader.value;
        out.view = std::move(view);
        co_return out;
    };
    // The vote moved to another version than the text shown: read that one.
    ScreenLoader<DocsVoteState>::Step succeeded = [this] {
        // The view is new and textVersion old, so a difference shows the text is stale: with
        // version 3 on screen and a reply whose vote is on version 4, the screen loads again.
        if (m_loader.value && votedVersion(m_loader.value->view) != m_loader.value->textVersion)
            m_reloads.now();
    };
    // Made from the part alone, so yes and no on the same part share a key.
    const QString key = QString::number(part);
    co_await m_loader.act(key, std::move(call), std::move(succeeded), {});
}

// Called from the closures that make a ballot, not from those that fill it, so filling it again
// adds no second binding. The part is captured by value and stays fixed for the ballot's life.
void DocsVoteScreen::bindBallot(DocsBallot* ballot, qint64 part) {
    m_sending->bind(ballot->yes(), [this, part] { return vote(part, DocChoice::yes); });
    m_sending->bind(ballot->no(), [this, part] { return vote(part, DocChoice::no); });
}

void DocsVoteScreen::showBar(const DocFile& file) {
    const QString title = kTitle + QStringLiteral(": ") + file.name;
    if (m_barGroup != file.groupId) {
        // The group button is fixed when the bar is made.
        m_barGroup = file.groupId;
        m_frame->setTopBar(new TopBar({.title = title, .showHome = true, .groupId = file.groupId}));
    } else if (m_frame->topBar()->title() != title) {
        // Reached when the group is unchanged and only the title differs, as after the first load
        // of a file in the same group or a rename.
        m_frame->topBar()->setTitle(title);
    }
}

void DocsVoteScreen::shown() {
    // An error takes over the page only while nothing has been loaded. Once there is a value, the
    // content is drawn and the error is not looked at here.
    if (!m_loader.value) {
        if (m_loader.error) m_frame->showFailure(*m_loader.error);
        return;
    }
    const DocsVoteState& state = *m_loader.value;
    showBar(state.view.file);
    std::vector<KeyedRows::Part> parts;
    if (!state.view.file.vote) {
        parts.push_back(textPart(QStringLiteral("docs-vote-none"),
                                 QStringLiteral("Pe acest document nu se votează."), false));
        m_rows->show(parts);
        m_frame->showContent();
        return;
    }
    const DocVote& vote = *state.view.file.vote;
    // One flag serves all the ballots, so a vote being sent on one part disables the chips of the
    // others too.
    const bool enabled = state.view.canVote && !m_sending->busy();
    // Given the version of the loaded text, not the vote's own, so the line matches the paragraphs
    // below it even while a newer version is being read.
    parts.push_back(textPart(QStringLiteral("docs-vote-status"),
                             voteStatusLine(vote, state.textVersion), true));
    parts.push_back(
        sectionPart(QStringLiteral("docs-vote-whole"), QStringLiteral("Documentul întreg")));
    parts.push_back({QStringLiteral("docs-ballot-global"),
                     [this] {
                         auto* ballot = new DocsBallot(QStringLiteral("global"));
                         bindBallot(ballot, -1);
                         return ballot;
                     },
                     [vote, enabled](QWidget* w) {
                         // The closure holds its own copy of the vote, since `vote` refers into
                         // the loader's value, which a later load or vote replaces.
                         static_cast<DocsBallot*>(w)->set(vote.yes, vote.no, vote.mine, enabled);
                     }});
    if (!state.textReadable) {
        parts.push_back(
            textPart(QStringLiteral("docs-vote-unreadable"),
                     QStringLiteral("Textul versiunii ") + QString::number(state.textVersion) +
                         QStringLiteral(" nu se mai poate citi: se votează numai întreg."),
                     true));
    } else {
        parts.push_back(sectionPart(QStringLiteral("docs-vote-paragraphs"),
                                    QStringLiteral("Paragrafe (") +
                                        QString::number(state.paragraphs.size()) +
                                        QStringLiteral(")")));
        // The heading above then reads "Paragrafe (0)" and the loop below adds nothing.
        if (state.paragraphs.isEmpty())
            parts.push_back(textPart(
                QStringLiteral("docs-vote-no-paragraphs"),
                QStringLiteral("Documentul nu are paragrafe de votat: se votează numai întreg."),
                true));
        // The position is at once the row key, the part number sent with a vote and the index
        // looked up in the vote's parts, so the order of the paragraphs must be the one the votes
        // were counted in.
        for (qint64 i = 0; i < state.paragraphs.size(); ++i) {
            const QString text = state.paragraphs.at(i);
            const DocPartVote part = partVote(vote, i);
            parts.push_back({QStringLiteral("docs-vote-paragraph-") + QString::number(i),
                             [this, i] {
                                 auto* card = new DocsVoteParagraph(i);
                                 bindBallot(card->ballot(), i);
                                 return card;
                             },
                             [text, part, enabled](QWidget* w) {
                                 static_cast<DocsVoteParagraph*>(w)->set(text, part, enabled);
                             }});
        }
    }
    m_rows->show(parts);
    m_frame->showContent();
}

void registerDocsVoteRoute(Router& router) {
    router.addRoute(routeRow("/docs/files/:id/vote", "Votul documentului", Route::Key::Location),
                    [](const RouteMatch& m) -> QWidget* {
                        DocsService* docs = m.context().docs;
                        // The screen takes the service by reference, so a context without one gets
                        // no screen.
                        if (!docs) return nullptr;
                        return new DocsVoteScreen(*docs, m.param("id"));
                    });
}

} // namespace quorvane
