/*
 * Shows one document with its versions and runs the actions on it, from opening and exporting to
 * publishing and voting. The loaded view drives the display: load() asks for it, and rebuild()
 * spreads it over the top bar, the button bars, the head sections and the version list. Requests
 * share one busy action, and act() passes those that change the document, except its deletion, to
 * the loader with a reload to follow. rebuildBars(), rebuildHead() and rebuildList() read the view
 * unchecked, so it must be loaded before they are called.
 */
#include "docs_file_screen.h"

#include "docs_list.h"
#include "features/docs/doc_date.h"
#include "features/docs/doc_routes.h"
#include "features/docs/docs_service.h"
#include "ui/app_context.h"
#include "ui/kit/icons.h"
#include "ui/kit/info_divider.h"
#include "ui/kit/info_line.h"
#include "ui/kit/info_para.h"
#include "ui/kit/load_state.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/send_action.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/route_page.h"
#include "ui/router/router.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

const QString kNotHereInfo =
    QStringLiteral("Acest fel de fișier nu se deschide în aplicație: se exportă, se lucrează "
                   "acolo și se importă ca versiune nouă.");
const QString kPublishInfo =
    QStringLiteral("Draftul îl vezi numai tu. Publică-l către validatori sau direct către grup.");
const QString kVersionsInfo = QStringLiteral(
    "Orice modificare e o versiune nouă, a celui care a modificat. O apăsare selectează versiunea "
    "(butoanele ei sunt sus); dublă apăsare o deschide.");

// The key becomes the object name by which the widget can be found. The colour goes in through the
// palette's WindowText role, which QLabel draws plain text with, so no style sheet is needed.
QLabel* plainLabel(const QString& key, QWidget* parent, QRgb color = Palette::text) {
    auto* label = new QLabel(parent);
    label->setObjectName(key);
    // Names, codes and paths come from the node and other members.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette ink = label->palette();
    ink.setColor(QPalette::WindowText, Palette::of(color));
    label->setPalette(ink);
    return label;
}

QPushButton* sectionButton(const QString& label, const QString& key, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    b->setObjectName(key);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral(
        "QPushButton { border: 1px solid #C7C9F9; border-radius: 10px; padding: 8px 14px;"
        " color: #4F46E5; background: white; font-weight: 600; text-align: left; }"
        "QPushButton:disabled { color: #A0A4AE; border-color: #E4E7EC; }"));
    return b;
}

// A section of the rows above the versions: its title, then what it holds.
QWidget* section(const QString& title, const QString& key, QVBoxLayout*& inside, QWidget* parent) {
    // Hands back the box and, through the reference, the layout to fill. The constructor reuses
    // one pointer for its sections, so the children of a section must be added before the next
    // call moves that pointer on.
    auto* box = new QWidget(parent);
    box->setObjectName(key);
    inside = new QVBoxLayout(box);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(6);
    inside->addWidget(docsSection(title, {}, box));
    return box;
}

} // namespace

// Returns the text to show, or an empty string when the name is acceptable. The checks run on a
// trimmed copy, so " .. " is refused just like "..", while "..a" passes and "a/b" does not.
// rename() uses it twice: as the dialog's check and again on the answer.
QString fileNameProblem(const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty()) return QStringLiteral("Scrie un nume pentru fișier.");
    if (n.contains(QLatin1Char('/')) || n.contains(QLatin1Char('\\')))
        return QStringLiteral("Numele e al unui singur fișier: fără „/” sau „\\”.");
    if (n == QLatin1String(".") || n == QLatin1String(".."))
        return QStringLiteral("Numele nu poate fi „.” sau „..”.");
    return {};
}

// A closed validation gives one fixed sentence and ignores the name lists. An open one with no
// validators names the group's head instead, and the sentence about who has closed is added only
// when closedBy has entries: with "A" and "B" it ends in " Au închis: A, B."
QString fileValidationText(const DocValidation& validation) {
    if (!validation.open)
        return QStringLiteral("Validarea s-a închis: documentul e draft al grupului.");
    QString out =
        QStringLiteral("Perioada de validare e deschisă. Validatori: ") +
        (validation.validators.isEmpty() ? QStringLiteral("șeful grupului")
                                         : validation.validators.join(QStringLiteral(", "))) +
        QLatin1Char('.');
    if (!validation.closedBy.isEmpty())
        out += QStringLiteral(" Au închis: ") + validation.closedBy.join(QStringLiteral(", ")) +
               QLatin1Char('.');
    return out;
}

// An open vote is reported as running whatever "passed" holds; a closed one with no result set
// counts as not passed. An open vote with 3 yes, 1 no, a majority of 4 and 6 members reads "Se
// votează · Da: 3 · Nu: 1 · trebuie 4 din 6 membri".
QString fileVoteLine(const DocVote& vote) {
    const QString state = vote.open                     ? QStringLiteral("Se votează")
                          : vote.passed.value_or(false) ? QStringLiteral("A trecut")
                                                        : QStringLiteral("Nu a trecut");
    return QStringLiteral("%1 · Da: %2 · Nu: %3 · trebuie %4 din %5 membri")
        .arg(state)
        .arg(vote.yes)
        .arg(vote.no)
        .arg(vote.majority)
        .arg(vote.members);
}

// Limits the file picker to the document's own format, so a docx gets a docx as its next version.
// The name is looked up by the enum's numeric value, so the names table must keep the order of the
// enum, and it is read up to its terminating zero.
QStringList fileImportExtensions(DocFormat format) {
    switch (format) {
    case DocFormat::docx:
    case DocFormat::xlsx:
    case DocFormat::pptx:
    case DocFormat::txt:
    case DocFormat::pdf:
        return {QString::fromUtf8(EnumNames<DocFormat>::names[std::size_t(format)].data())};
    case DocFormat::other:
    case DocFormat::unknown:
        break;
    }
    // Reached for formats with no extension of their own to insist on: the picker then offers the
    // whole list.
    return kDocExtensions;
}

// Builds the widgets once and leaves their texts, visibility and bar actions to the rebuild
// methods. The busy action comes first because the buttons further down are bound to it. The final
// rebuild() and load() need the widgets in place.
DocsFileScreen::DocsFileScreen(DocsService& docs, Timers& timers, QString fileId, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_docs(docs), m_id(std::move(fileId)),
      m_doubleTap(timers), m_historyIcon(Icons::history(Palette::of(Palette::muted))) {
    setObjectName(QStringLiteral("docs-file-screen"));
    m_busy = new SendAction(this);
    // The bar buttons follow the busy state themselves: theirs is also "shown when".
    connect(m_busy, &SendAction::busyChanged, this, [this] {
        // The busy state can change before a document is loaded, and rebuildBars() dereferences
        // the view, hence the check.
        if (view()) rebuildBars();
    });

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_trailing = new QWidget;
    auto* trailing = new QHBoxLayout(m_trailing);
    trailing->setContentsMargins(0, 0, 0, 0);
    // No view exists yet, so this first bar has the generic title and no group. It is replaced
    // once the group is known.
    rebuildTopBar();

    using G = DocsBarButton::Glyph;
    // What a press does is not decided here: rebuildBars() sets it from the rights, the selection
    // and the busy state, and has to run again whenever one of these changes.
    const auto button = [](G glyph, const char* label, bool destructive, const char* key) {
        return new DocsBarButton(glyph, QString::fromUtf8(label), {}, destructive,
                                 QString::fromUtf8(key));
    };
    m_fileOpen = button(G::open, "Deschide", false, "file-open");
    m_fileExport = button(G::exportTo, "Exportă", false, "file-export");
    m_fileUpload = button(G::importFrom, "Importă", false, "file-upload");
    m_fileRename = button(G::rename, "Redenumește", false, "file-rename");
    m_fileDelete = button(G::remove, "Șterge", true, "file-delete");
    m_versionOpen = button(G::open, "Deschide", false, "version-open");
    m_versionExport = button(G::exportTo, "Exportă", false, "version-export");
    m_versionDelete = button(G::remove, "Șterge versiunea", true, "version-delete");
    m_tools = new DocsTools(this);
    m_tools->setBars({new DocsBar(QStringLiteral("Fișier"), {m_fileOpen, m_fileExport, m_fileUpload,
                                                             m_fileRename, m_fileDelete}),
                      new DocsBar(QStringLiteral("Versiune"),
                                  {m_versionOpen, m_versionExport, m_versionDelete})});
    m_tools->hide();
    m_column->addWidget(m_tools);

    // The rows above the versions.
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(16, 8, 16, 0);
    rows->setSpacing(4);
    auto* header = new QWidget(content);
    header->setObjectName(QStringLiteral("file-header"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 4, 0, 4);
    headerRow->setSpacing(12);
    m_icon = new QLabel(header);
    headerRow->addWidget(m_icon, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_where = plainLabel(QStringLiteral("file-where"), header);
    m_where->setFont(kitFont(1, QFont::Bold));
    m_meta = plainLabel(QStringLiteral("file-meta"), header, Palette::muted);
    lines->addWidget(m_where);
    lines->addWidget(m_meta);
    headerRow->addLayout(lines, 1);
    rows->addWidget(header);
    m_gone = plainLabel(QStringLiteral("file-gone"), content, Palette::red);
    m_gone->setText(QStringLiteral("Storage-ul nu mai are acest fișier. Îl urcă la loc un membru "
                                   "care îl are pe aparat."));
    rows->addWidget(m_gone);

    // One pointer serves the sections in turn: each call to section() overwrites it, so a line
    // moved past the next call would put its widget in the wrong section.
    QVBoxLayout* inside = nullptr;
    m_publish =
        section(QStringLiteral("Publicare"), QStringLiteral("file-publish"), inside, content);
    m_publishValidators = sectionButton(QStringLiteral("Publică către validatori"),
                                        QStringLiteral("file-publish-validators"), m_publish);
    m_publishGroup = sectionButton(QStringLiteral("Publică direct către grup"),
                                   QStringLiteral("file-publish-group"), m_publish);
    inside->addWidget(m_publishValidators);
    inside->addWidget(m_publishGroup);
    rows->addWidget(m_publish);

    m_validation = section(QStringLiteral("Validare"), QStringLiteral("file-validation-section"),
                           inside, content);
    m_validationText = plainLabel(QStringLiteral("file-validation"), m_validation, Palette::muted);
    m_closeValidation = sectionButton(QStringLiteral("Închid perioada de validare"),
                                      QStringLiteral("file-close-validation"), m_validation);
    inside->addWidget(m_validationText);
    inside->addWidget(m_closeValidation);
    rows->addWidget(m_validation);

    m_final =
        section(QStringLiteral("Votul final"), QStringLiteral("file-final-vote"), inside, content);
    auto* propose = sectionButton(QStringLiteral("Propune la vot"),
                                  QStringLiteral("file-propose-vote"), m_final);
    inside->addWidget(propose);
    rows->addWidget(m_final);

    m_vote =
        section(QStringLiteral("Votul grupului"), QStringLiteral("file-vote"), inside, content);
    m_voteLine = plainLabel(QStringLiteral("file-vote-state"), m_vote);
    m_voteLine->setFont(kitFont(0, QFont::Bold));
    m_voteYes = sectionButton(QStringLiteral("Da, tot documentul"), QStringLiteral("file-vote-yes"),
                              m_vote);
    m_voteNo = sectionButton(QStringLiteral("Nu"), QStringLiteral("file-vote-no"), m_vote);
    m_voteParts = sectionButton(QStringLiteral("Votează pe paragrafe"),
                                QStringLiteral("file-vote-parts"), m_vote);
    inside->addWidget(m_voteLine);
    auto* choices = new QHBoxLayout;
    choices->setSpacing(8);
    choices->addWidget(m_voteYes);
    choices->addWidget(m_voteNo);
    choices->addStretch(1);
    inside->addLayout(choices);
    inside->addWidget(m_voteParts);
    rows->addWidget(m_vote);

    m_send = section(QStringLiteral("Alte grupuri"), QStringLiteral("file-send-section"), inside,
                     content);
    auto* send = sectionButton(QStringLiteral("Trimite altui grup, pe același topic"),
                               QStringLiteral("file-send"), m_send);
    inside->addWidget(send);
    rows->addWidget(m_send);

    m_list = new DocsListView(content);
    m_list->setObjectName(QStringLiteral("file-versions-list"));
    connect(m_list, &DocsListView::tapped, this, &DocsFileScreen::onTapped);
    rows->addWidget(m_list, 1);

    // The sending buttons share the busy action; the others only push a route.
    m_busy->bind(m_publishValidators, [this] { return publish(DocCircuit::validators); });
    m_busy->bind(m_publishGroup, [this] { return publish(DocCircuit::group); });
    m_busy->bind(m_closeValidation, [this] { return closeValidation(); });
    m_busy->bind(m_voteYes, [this] { return vote(DocChoice::yes); });
    m_busy->bind(m_voteNo, [this] { return vote(DocChoice::no); });
    m_busy->bind(send, [this] { return sendToGroup(); });
    // The route is built from the view at the moment of the press, not from values kept at
    // construction, because nothing is loaded when the connection is made.
    connect(propose, &QPushButton::clicked, this, [this] {
        if (view()) push(finalVoteRoute(view()->file.groupId, view()->file.id));
    });
    connect(m_voteParts, &QPushButton::clicked, this, [this] {
        if (view()) push(docsVoteRoute(view()->file.id));
    });

    m_body = new PhoneBody(content, 520);
    m_column->addWidget(m_body, 1);
    // rebuild() runs first so that the loading state is on screen while the request is under way.
    // The task from load() is dropped on purpose: a QCoro task starts at once and goes on without
    // its handle.
    rebuild();
    load();
}

DocsFileScreen::~DocsFileScreen() = default;

// Gives the tapped version only while the loaded view still lists it. With m_selected at 4 and
// versions 3, 2 and 1 loaded, the result is empty, so a number left over from before a reload
// never reaches an action. Callers should use this and not m_selected.
std::optional<qint64> DocsFileScreen::selected() const {
    if (!m_selected || !view()) return std::nullopt;
    for (const DocVersion& v : view()->versions)
        if (v.n == *m_selected) return m_selected;
    return std::nullopt;
}

bool DocsFileScreen::busy() const {
    return m_busy->busy();
}

void DocsFileScreen::reload() {
    load();
}

// Fetches the view by id; the constructor, reload() and the step after an action all come here.
// The id is copied into the call, while the service is held by reference and so has to outlive the
// request.
QCoro::Task<> DocsFileScreen::load() {
    DocsApi& api = m_docs.api();
    // Named apart from the wait: g++ 12 mishandles temporaries inside co_await.
    Call call = [&api, id = m_id] { return api.file(id); };
    co_await m_loader.load(std::move(call));
}

void DocsFileScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        // The desktop's pull-to-refresh, once there is a list to pull.
        if (view()) reload();
        // F5 is consumed even when nothing is loaded yet and no reload starts, so it does not
        // travel on to a parent widget.
        return;
    }
    QWidget::keyPressEvent(event);
}

// Showing.

void DocsFileScreen::rebuild() {
    // The one entry point for refreshing the screen, and it can be repeated at will. Without a
    // view it shows the loading or error state in place of the body; with one it drops that state
    // and refills the parts. The title is refreshed in both cases.
    rebuildTopBar();
    const bool loaded = view().has_value();
    m_tools->setVisible(loaded);
    if (!loaded) {
        m_body->hide();
        // The state widget is made anew only when there is none or the error differs from the one
        // it was built for. Repeated calls with the same error keep the existing widget.
        if (!m_state || m_stateError != error()) {
            delete m_state;
            m_stateError = error();
            m_state = loadStateView(error(), QStringLiteral("file-error"),
                                    QStringLiteral("file-loading"));
            m_column->addWidget(m_state, 1);
        }
        m_state->show();
        return;
    }
    // The pointer is cleared as well as deleted, because the branch above reads a null m_state as
    // the sign to build a new one.
    if (m_state) {
        delete m_state;
        m_state = nullptr;
    }
    m_body->show();
    rebuildBars();
    rebuildHead();
    rebuildList();

    // The information changes only with what it tells; made anew then.
    const DocFileView& v = *view();
    // A fingerprint of what infoViews() depends on: an editable format with circuits to publish to
    // and the path "a/b" gives "1|0|a/b". The path is put in last, so a "%1" inside it is not
    // taken for a marker. Anything else infoViews() comes to read from the view must be added
    // here, or the button keeps old content.
    const QString shape = QStringLiteral("%1|%2|%3")
                              .arg(opensInEditor(v.file.format))
                              .arg(v.publishTo.empty())
                              .arg(v.diskPath);
    if (!m_info || shape != m_infoShape) {
        delete m_info;
        m_infoShape = shape;
        m_info = new InfoButton(QStringLiteral("Fișierul"), infoViews(), m_trailing);
        m_info->setObjectName(QStringLiteral("file-info"));
        m_trailing->layout()->addWidget(m_info);
    }
}

// Keeps the bar while the group is unchanged and only updates its title, as after a rename. The
// first loaded view turns the group from empty into a value, which forces one replacement.
void DocsFileScreen::rebuildTopBar() {
    const std::optional<QString> group =
        view() ? std::optional(view()->file.groupId) : std::nullopt;
    const QString title = view() ? view()->file.name : QStringLiteral("Fișier");
    if (m_bar && group == m_barGroup) {
        m_bar->setTitle(title);
        return;
    }
    // The group button is made with the bar: a new bar once the group is known.
    m_trailing->setParent(nullptr);
    // The trailing widget has just been taken out because a Qt parent deletes its children. Left
    // in the old bar, it would be destroyed together with the info button, and args.trailing would
    // then point to freed memory.
    delete m_bar;
    m_barGroup = group;
    TopBar::Args args;
    args.title = title;
    args.showHome = true;
    args.groupId = group;
    args.trailing = m_trailing;
    m_bar = new TopBar(std::move(args), this);
    // Index 0 puts a replacement bar back on top, since by then the column already holds the tools
    // and the body.
    m_column->insertWidget(0, m_bar);
}

// Needs a loaded view. The busy state is read once here and baked into the actions, which is why
// the constructor calls this again on every change of it.
void DocsFileScreen::rebuildBars() {
    const DocFileView& v = *view();
    const DocFile& f = v.file;
    const bool free = !m_busy->busy();
    const bool editor = opensInEditor(f.format);
    const std::optional<qint64> sel = selected();
    // Returns the action wrapped in command(), or an empty function when the right is lacking or
    // another request is running. During a rename, for instance, "Importă" stays visible for an
    // editor but gets an empty function.
    const auto sending = [this, free](bool enabled, std::function<QCoro::Task<>()> body) {
        return enabled && free ? std::function<void()>([this, body] { command(body); })
                               : std::function<void()>();
    };
    m_fileOpen->setVisible(editor);
    // Opening merely navigates, so it skips the busy check and works during a request. No version
    // is passed, which means the current one.
    m_fileOpen->set(QStringLiteral("Deschide"),
                    [this] { push(docsEditorRoute(m_id, std::nullopt)); });
    m_fileExport->set(QStringLiteral("Exportă"),
                      sending(true, [this] { return exportVersion(std::nullopt); }));
    m_fileUpload->setVisible(f.canEdit);
    m_fileUpload->set(QStringLiteral("Importă"),
                      sending(f.canEdit, [this] { return importVersion(); }));
    m_fileRename->setVisible(f.canEdit);
    m_fileRename->set(QStringLiteral("Redenumește"),
                      sending(f.canEdit, [this] { return rename(); }));
    m_fileDelete->setVisible(f.canDelete);
    m_fileDelete->set(QStringLiteral("Șterge"),
                      sending(f.canDelete, [this] { return deleteFile(); }));

    m_versionOpen->setVisible(editor);
    // The selection is looked up again at the press, because the versions may have been reloaded
    // since this action was set.
    m_versionOpen->set(QStringLiteral("Deschide"), sel ? std::function<void()>([this] {
                           if (const auto n = selected()) openVersion(*n);
                       })
                                                       : std::function<void()>());
    m_versionExport->set(QStringLiteral("Exportă"),
                         sending(sel.has_value(), [this] { return exportVersion(selected()); }));
    m_versionDelete->setVisible(f.canEdit);
    // The last remaining version cannot be deleted: with two versions and one selected the action
    // is set, with a single version it is empty. deleteVersion() repeats the check when it runs.
    m_versionDelete->set(
        QStringLiteral("Șterge versiunea"),
        sending(f.canEdit && sel && v.versions.size() > 1, [this] { return deleteVersion(); }));
}

void DocsFileScreen::rebuildHead() {
    const DocFileView& v = *view();
    const DocFile& f = v.file;
    m_icon->setPixmap(Icons::pixmap(docIcon(f.format, docFormatColor(f.format)), 30, m_icon));
    QString where = docFolderLabel(f.folder);
    if (f.ownerCode) where += QStringLiteral(" / ") + *f.ownerCode;
    m_where->setText(where);
    // The three texts go in through one call of arg(), which replaces their markers in a single
    // pass, so a "%" in the author's code is left as it is.
    m_meta->setText(QStringLiteral("versiunea %1 · %2 · %3 · %4")
                        .arg(f.version)
                        .arg(f.authorCode, docDate(f.updatedAt), sizeLabel(f.size)));
    m_gone->setVisible(!f.onStorage);

    // The section appears when the view offers any circuit, and each button only for its own, so a
    // document open to the group alone shows a single button.
    const auto has = [&v](DocCircuit c) {
        return std::find(v.publishTo.begin(), v.publishTo.end(), c) != v.publishTo.end();
    };
    m_publish->setVisible(!v.publishTo.empty());
    m_publishValidators->setVisible(has(DocCircuit::validators));
    m_publishGroup->setVisible(has(DocCircuit::group));

    m_validation->setVisible(f.validation.has_value());
    if (f.validation) m_validationText->setText(fileValidationText(*f.validation));
    m_closeValidation->setVisible(v.canCloseValidation);

    // The folder splits one vote record between two sections that never show together: a group
    // draft gets the button that proposes the final vote, a document in another folder gets the
    // tally and the choices. Without a vote record both stay hidden.
    const bool groupDraft = f.folder == DocFolder::groupDraft;
    m_final->setVisible(f.vote && groupDraft);
    m_vote->setVisible(f.vote && !groupDraft);
    if (f.vote && !groupDraft) {
        m_voteLine->setText(fileVoteLine(*f.vote));
        // The labels are rebuilt in full each time, so the tick moves when the user's choice
        // changes and cannot pile up.
        const auto mark = [&f](DocChoice c) {
            return f.vote->mine == c ? QStringLiteral("✓ ") : QString();
        };
        m_voteYes->setText(mark(DocChoice::yes) + QStringLiteral("Da, tot documentul"));
        m_voteNo->setText(mark(DocChoice::no) + QStringLiteral("Nu"));
        m_voteYes->setVisible(v.canVote);
        m_voteNo->setVisible(v.canVote);
        // Voting by paragraph is offered for docx and txt only. The button does not depend on
        // canVote, unlike yes and no: someone who cannot vote can still open the page, under a
        // label that no longer invites to vote.
        m_voteParts->setVisible(f.format == DocFormat::docx || f.format == DocFormat::txt);
        m_voteParts->setText(v.canVote ? QStringLiteral("Votează pe paragrafe")
                                       : QStringLiteral("Votul pe paragrafe"));
    }
    m_send->setVisible(v.canSend);
}

// Builds the rows from scratch: a heading, then one row per version in the order of the view. The
// row's key carries the version number, and onTapped() finds the version by making the same key,
// so the two must change together.
void DocsFileScreen::rebuildList() {
    const DocFileView& v = *view();
    const std::optional<qint64> sel = selected();
    std::vector<DocsListItem> items;
    DocsListItem title;
    title.kind = DocsListItem::Kind::section;
    title.key = QStringLiteral("file-versions");
    title.title = QStringLiteral("Versiuni");
    items.push_back(title);
    for (const DocVersion& version : v.versions) {
        DocsListItem it;
        it.key = QStringLiteral("version-") + QString::number(version.n);
        it.title = QStringLiteral("Versiunea ") + QString::number(version.n);
        if (version.n == v.file.version) it.title += QStringLiteral(" (curentă)");
        it.subtitle = version.authorCode + QStringLiteral(" · ") + docDate(version.createdAt) +
                      QStringLiteral(" · ") + sizeLabel(version.size);
        if (version.note && !version.note->isEmpty())
            it.subtitle += QStringLiteral(" · ") + *version.note;
        if (version.archived.value_or(false)) it.subtitle += QStringLiteral(" · în arhivă");
        it.icon = m_historyIcon;
        // An empty selection compares unequal to any number, so no row is marked then.
        it.selected = sel == version.n;
        items.push_back(it);
    }
    m_list->items().show(std::move(items));
}

QList<InfoView> DocsFileScreen::infoViews() const {
    QList<InfoView> out;
    if (!view()) return out;
    const DocFileView& v = *view();
    if (!opensInEditor(v.file.format))
        out << InfoPara::view(QStringLiteral("Fișier care nu se deschide aici"), kNotHereInfo);
    if (!v.publishTo.empty()) out << InfoPara::view(QStringLiteral("Publicare"), kPublishInfo);
    out << InfoPara::view(QStringLiteral("Versiuni"), kVersionsInfo)
        << InfoPara::view(QStringLiteral("Folderele topicului"), kTopicFoldersInfo)
        << InfoDivider::view(QStringLiteral("Fișierul"))
        << InfoLine::view(QStringLiteral("Pe disc"), v.diskPath, QStringLiteral("file-path"));
    return out;
}

// Versions.

void DocsFileScreen::onTapped(const QString& key) {
    // The heading's key is "file-versions", which lacks this prefix, so a tap on it does nothing.
    if (!view() || !key.startsWith(QLatin1String("version-"))) return;
    for (const DocVersion& v : view()->versions) {
        if (key != QStringLiteral("version-") + QString::number(v.n)) continue;
        // This is asked before the selection changes: the first tap selects the row and refreshes
        // the version buttons, the second opens the version the first one selected.
        if (m_doubleTap.second(key)) {
            openVersion(v.n);
            return;
        }
        m_selected = v.n;
        rebuild();
        return;
    }
}

// The current version is opened without a number: with the file at version 5, tapping 5 gives no
// version and tapping 3 gives 3. Formats the editor does not take are exported instead, through
// command() so that the busy state covers it.
void DocsFileScreen::openVersion(qint64 n) {
    if (!view()) return;
    const DocFile& f = view()->file;
    if (opensInEditor(f.format)) {
        push(docsEditorRoute(f.id, n == f.version ? std::nullopt : std::optional(n)));
        return;
    }
    command([this, n] { return exportVersion(n); });
}

void DocsFileScreen::push(const QString& route) {
    // The screen reloads when the page pushed above it closes.
    if (Router* router = Router::forNavigation(this)) router->push(route);
}

// Pops only when this page is the top one. The call comes after a wait, during which another page
// may have been pushed, and popping then would close that page instead.
void DocsFileScreen::close() {
    Router* router = Router::forNavigation(this);
    if (router && router->topPage() == RoutePage::of(this) && router->canPop()) router->pop();
}

// Actions.

void DocsFileScreen::command(std::function<QCoro::Task<>()> body) {
    m_busy->trigger(std::move(body));
}

// The arguments are taken by value because a coroutine outlives the call that started it, and
// references could dangle after the first suspension. The reload step holds a guarded pointer, as
// the screen may be destroyed while the request runs.
QCoro::Task<> DocsFileScreen::act(QString key, Call call, QString done) {
    QPointer<DocsFileScreen> self(this);
    ScreenLoader<DocFileView>::Changed reloaded = [self]() -> QCoro::Task<> {
        if (self) co_await self->load();
    };
    co_await m_loader.act(std::move(key), std::move(call), {}, std::move(reloaded),
                          std::move(done));
}

// Adapts a request that answers with the file alone to the loader, which expects a whole view. The
// new file is laid over the view as it stands when the reply arrives, so after a rename the name
// is new while the version list is still the former one until the reload. The captures live in the
// closure and not in the coroutine, so the returned call must be kept until its task ends.
DocsFileScreen::Call DocsFileScreen::withFile(std::function<QCoro::Task<DocFile>()> request) {
    QPointer<DocsFileScreen> self(this);
    return [self, request]() -> QCoro::Task<DocFileView> {
        DocFile file = co_await request();
        DocFileView out;
        if (self && self->view()) out = *self->view();
        out.file = std::move(file);
        co_return out;
    };
}

// For requests that answer with nothing: the present view is given back unchanged, or an empty one
// when the screen is gone or has no view.
DocsFileScreen::Call DocsFileScreen::withoutReply(std::function<QCoro::Task<>()> request) {
    QPointer<DocsFileScreen> self(this);
    return [self, request]() -> QCoro::Task<DocFileView> {
        co_await request();
        co_return self && self->view() ? *self->view() : DocFileView{};
    };
}

QCoro::Task<> DocsFileScreen::exportVersion(std::optional<qint64> version) {
    if (!view()) co_return;
    QPointer<DocsFileScreen> self(this);
    // Copied before the wait: afterwards the view may have been replaced or the screen destroyed,
    // and only locals and the guarded pointer can be used.
    const QString name = view()->file.name;
    QByteArray bytes;
    try {
        bytes = co_await m_docs.api().content(m_id, version);
    } catch (const std::exception& e) {
        if (self) showToast(self, failureText(e));
        co_return;
    }
    if (self) exportDoc(self, name, bytes);
}

QCoro::Task<> DocsFileScreen::importVersion() {
    if (!view()) co_return;
    std::optional<PickedDoc> picked;
    try {
        picked = pickDoc(this, fileImportExtensions(view()->file.format));
    } catch (const std::exception& e) {
        showToast(this, failureText(e));
        co_return;
    }
    // An empty result means that no file was picked, so the action ends without a message.
    if (!picked) co_return;
    DocsApi& api = m_docs.api();
    std::function<QCoro::Task<DocFile>()> request = [&api, id = m_id, bytes = picked->bytes] {
        return api.save(id, bytes);
    };
    co_await act(QStringLiteral("file-upload"), withFile(std::move(request)),
                 QStringLiteral("Importat ca versiune nouă"));
}

QCoro::Task<> DocsFileScreen::rename() {
    if (!view()) co_return;
    QPointer<DocsFileScreen> self(this);
    const QString old = view()->file.name;
    const QString label = QStringLiteral("Numele nou");
    const QString heading = QStringLiteral("Redenumește fișierul");
    const QString ok = QStringLiteral("Redenumește");
    std::function<QString(const QString&)> check = [](const QString& text) {
        return fileNameProblem(text);
    };
    const auto name = co_await askText(this, label, heading, old, ok, std::move(check));
    // The answer is checked in full again, so a cancelled dialog, an unchanged name or a refused
    // one ends here without a request.
    if (!self || !name || name->isEmpty() || *name == old || !fileNameProblem(*name).isEmpty())
        co_return;
    DocsApi& api = m_docs.api();
    std::function<QCoro::Task<DocFile>()> request = [&api, id = m_id, n = *name] {
        return api.renameFile(id, n);
    };
    co_await act(QStringLiteral("file-rename"), withFile(std::move(request)));
}

// Does not go through act(), which would reload a document that no longer exists. Success closes
// the page; a failure shows a message and leaves it open.
QCoro::Task<> DocsFileScreen::deleteFile() {
    if (!view()) co_return;
    QPointer<DocsFileScreen> self(this);
    const QString heading = QStringLiteral("Ștergi fișierul?");
    const QString text = view()->file.name + QStringLiteral(", cu toate versiunile lui.");
    const QString yesLabel = QStringLiteral("Șterge");
    const bool yes = co_await askYes(this, heading, text, yesLabel);
    if (!self || !yes) co_return;
    try {
        co_await m_docs.api().deleteFile(m_id);
    } catch (const std::exception& e) {
        if (self) showToast(self, failureText(e));
        co_return;
    }
    if (self) self->close();
}

QCoro::Task<> DocsFileScreen::deleteVersion() {
    // The number is fixed before the question is asked, so the version named in the dialog is the
    // one deleted even if the selection changes meanwhile.
    const std::optional<qint64> n = selected();
    if (!view() || !n || view()->versions.size() < 2) co_return;
    QPointer<DocsFileScreen> self(this);
    const QString heading = QStringLiteral("Ștergi versiunea %1?").arg(*n);
    const QString text = *n == view()->file.version
                             ? QStringLiteral("E versiunea curentă: fișierul se întoarce la cea "
                                              "dinaintea ei.")
                             : QStringLiteral("Nu se mai poate reveni.");
    const QString yesLabel = QStringLiteral("Șterge");
    const bool yes = co_await askYes(this, heading, text, yesLabel);
    if (!self || !yes) co_return;
    // The selection is dropped before the request starts, so the version buttons no longer point
    // at a version on its way out. It stays dropped if the request fails.
    m_selected.reset();
    rebuild();
    DocsApi& api = m_docs.api();
    std::function<QCoro::Task<DocFile>()> request = [&api, id = m_id, v = *n] {
        return api.deleteVersion(id, v);
    };
    co_await act(QStringLiteral("version-delete"), withFile(std::move(request)),
                 QStringLiteral("Versiunea %1 a fost ștearsă").arg(*n));
}

QCoro::Task<> DocsFileScreen::sendToGroup() {
    if (!view()) co_return;
    QPointer<DocsFileScreen> self(this);
    const QString label = QStringLiteral("Codul grupului (de exemplu TIRAM)");
    const QString heading = QStringLiteral("Trimite altui grup");
    const QString initial, ok = QStringLiteral("Trimite");
    const auto code = co_await askText(this, label, heading, initial, ok);
    if (!self || !code || code->isEmpty()) co_return;
    DocsApi& api = m_docs.api();
    std::function<QCoro::Task<>()> request = [&api, id = m_id, c = *code] {
        return api.send(id, c);
    };
    // The code is sent as typed and only the message shows it in capitals: "tiram" is confirmed as
    // "TIRAM".
    co_await act(QStringLiteral("file-send"), withoutReply(std::move(request)),
                 QStringLiteral("Trimis grupului ") + code->toUpper());
}

// The service answers this request with a whole view, as it does for closing the validation and
// for voting, so no adapter such as withFile() is needed.
QCoro::Task<> DocsFileScreen::publish(DocCircuit circuit) {
    if (!view()) co_return;
    DocsApi& api = m_docs.api();
    Call call = [&api, id = m_id, circuit] { return api.publish(id, circuit); };
    const bool validators = circuit == DocCircuit::validators;
    co_await act(validators ? QStringLiteral("file-publish-validators")
                            : QStringLiteral("file-publish-group"),
                 std::move(call),
                 validators ? QStringLiteral("Publicat către validatori")
                            : QStringLiteral("Publicat: e draft al grupului"));
}

QCoro::Task<> DocsFileScreen::closeValidation() {
    if (!view()) co_return;
    DocsApi& api = m_docs.api();
    Call call = [&api, id = m_id] { return api.closeValidation(id); };
    co_await act(QStringLiteral("file-close-validation"), std::move(call),
                 QStringLiteral("Ai închis perioada de validare"));
}

QCoro::Task<> DocsFileScreen::vote(DocChoice choice) {
    // The right is checked again when the action runs, because the view may have changed since the
    // buttons were last shown. No success text is passed, unlike in publish().
    if (!view() || !view()->canVote) co_return;
    DocsApi& api = m_docs.api();
    Call call = [&api, id = m_id, choice] { return api.vote(id, -1, choice); };
    co_await act(choice == DocChoice::yes ? QStringLiteral("file-vote-yes")
                                          : QStringLiteral("file-vote-no"),
                 std::move(call));
}

// The page is built for each match from the id in the path, and a null result tells the router
// that no document service is available. The timers are captured by reference, so they must
// outlive the route. The screen is returned without a parent, leaving its ownership to the caller.
void registerDocsFileRoute(Router& router, Timers& timers) {
    router.addRoute(routeRow("/docs/files/:id", "Fișier", Route::Key::Location),
                    [&timers](const RouteMatch& m) -> QWidget* {
                        AppContext& c = m.context();
                        if (!c.docs) return nullptr;
                        return new DocsFileScreen(*c.docs, timers, m.param("id"));
                    });
}

} // namespace quorvane
