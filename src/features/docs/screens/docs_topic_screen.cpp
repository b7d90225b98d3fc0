/*
 * Shows one topic's folders and files, and runs the commands on the topic and its files. A loader
 * holds the last topic read; rebuild() draws from it the top bar, information button, chips, vote
 * box, tool bars and rows, or an error or loading view while there is none. A tap stores a file's
 * id as the selection, which decides what the file buttons do. Commands ask their questions first,
 * then most send a request through act(), which reads the topic again; voting uses its own reply
 * and deleting the topic closes the screen. Waiting commands must check that the screen still
 * exists before touching it.
 */
#include "docs_topic_screen.h"

#include "docs_file_screen.h"
#include "docs_leaf_picker.h"
#include "docs_list.h"
#include "docs_pick.h"
#include "docs_pick_banner.h"
#include "features/docs/doc_date.h"
#include "features/docs/doc_routes.h"
#include "features/docs/docs_service.h"
#include "ui/kit/icons.h"
#include "ui/kit/info_divider.h"
#include "ui/kit/info_line.h"
#include "ui/kit/info_para.h"
#include "ui/kit/load_state.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/send_action.h"
#include "ui/kit/sheet.h"
#include "ui/kit/sheet_header.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/route_page.h"
#include "ui/router/router.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <memory>

namespace quorvane {

namespace {

const QString kMustMoveInfo = QStringLiteral(
    "Codul pe care stă acest topic are acum extensii. Topicul se poate muta pe una dintre ele "
    "(„Mută”, sus).");
const QString kFilesInfo = QStringLiteral(
    "O apăsare selectează fișierul (butoanele lui sunt sus); dublă apăsare îl deschide.");

// The key joins the folder's wire name and the file name, so equal names in different folders stay
// apart. Equal names within one folder still collide here; rebuildRows() resolves that case.
QString fileKey(const DocFolderView& folder, const DocFile& file) {
    return QStringLiteral("file-") + wireName(folder.folder) + QLatin1Char('-') + file.name;
}

// The format icons, drawn once: a topic may hold thousands of rows.
const QIcon& formatIcon(DocFormat format) {
    // Indexed by the enum's numeric value, so a format must lie between 0 and 6; the array has to
    // grow with the enum. An icon's colour is settled on first use and kept for the life of the
    // program.
    static std::array<QIcon, 7> icons;
    QIcon& icon = icons[size_t(format)];
    if (icon.isNull()) icon = docIcon(format, docFormatColor(format));
    return icon;
}

// A row of a choice sheet: icon, title and an optional grey line below.
QToolButton* sheetRow(const QIcon& icon, const QString& title, const QString& subtitle,
                      const QString& key, std::function<void(QWidget*)> chosen) {
    // Made without a parent; adding it to the column's layout in sheetColumn() gives it one, and
    // with that an owner.
    auto* row = new QToolButton;
    row->setObjectName(key);
    row->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    row->setIcon(icon);
    row->setIconSize(QSize(24, 24));
    row->setAutoRaise(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->setMinimumHeight(subtitle.isEmpty() ? 44 : 56);
    row->setText(subtitle.isEmpty() ? title : title + QLatin1Char('\n') + subtitle);
    row->setAccessibleName(title);
    // The handler receives the row itself because closeSheet() is called with a widget from inside
    // the sheet. Using the row as context as well ends the connection when the row is destroyed.
    QObject::connect(row, &QToolButton::clicked, row, [row, chosen] { chosen(row); });
    return row;
}

// Takes over the rows: adding them to the layout of body makes them its children, so they are
// destroyed with the sheet's content.
QWidget* sheetColumn(const QString& title, const QList<QWidget*>& rows) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(2);
    column->addWidget(new SheetHeader(title));
    for (QWidget* r : rows)
        column->addWidget(r);
    return body;
}

} // namespace

// Texts.

QString topicKindText(const DocTopic& topic) {
    // The owner's code is added only for a private topic that has one, giving the scope label
    // followed by " · " and the code. rebuildInfo() and rebuildHead() also compare this text to
    // see whether their widgets are out of date.
    QString out = QStringLiteral("topic ") + topicScopeLabel(topic.scope);
    if (topic.scope == TopicScope::private_ && topic.ownerCode)
        out += QStringLiteral(" · ") + *topic.ownerCode;
    return out;
}

// Builds "label / code (name)". The name depends on the code: a folder with an owner name but no
// owner code shows its label alone.
QString topicFolderTitle(const DocFolderView& folder) {
    QString out = docFolderLabel(folder.folder);
    if (folder.ownerCode) {
        out += QStringLiteral(" / ") + *folder.ownerCode;
        if (folder.ownerName) out += QStringLiteral(" (") + *folder.ownerName + QLatin1Char(')');
    }
    return out;
}

// Version 3 by author AB reads "v3 · AB · date · size", with the last two formatted by docDate()
// and sizeLabel().
QString topicFileSubtitle(const DocFile& file) {
    return QStringLiteral("v") + QString::number(file.version) + QStringLiteral(" · ") +
           file.authorCode + QStringLiteral(" · ") + docDate(file.updatedAt) +
           QStringLiteral(" · ") + sizeLabel(file.size);
}

// A validation takes precedence: when a file has both, the vote is not shown. For an open vote
// with 2 yes and a majority of 5 the chip reads "la vot 2/5", so the second number is the votes
// needed, not the number of members. A closed vote counts as "votat" only if passed is set and
// true. With neither, the text is empty.
QString topicFileStatus(const DocFile& file) {
    if (file.validation)
        return file.validation->open ? QStringLiteral("în validare") : QStringLiteral("validat");
    if (file.vote) {
        const DocVote& v = *file.vote;
        if (v.open) return QStringLiteral("la vot %1/%2").arg(v.yes).arg(v.majority);
        return v.passed.value_or(false) ? QStringLiteral("votat") : QStringLiteral("respins");
    }
    return {};
}

// Goes from the widest place to the topic, with the group's code last. Path labels A and B,
// project P, topic T and group G give "A › B › P › T › G"; without a project, P is simply left
// out.
QString topicPathText(const DocTopicView& view) {
    QStringList parts;
    for (const CaenNode& n : view.path)
        parts << n.label;
    if (view.project) parts << view.project->name;
    parts << view.topic.name << view.groupCode;
    return parts.join(QStringLiteral(" › "));
}

// Only the name is lower-cased for the comparison, so the wire name must itself be lower case for
// an ending to be recognised. With a wire name of "docx", "Raport" becomes "Raport.docx", while
// "Raport.DOCX" is returned unchanged, capitals included.
QString withFormatEnding(const QString& name, DocFormat format) {
    const QString ending = QLatin1Char('.') + wireName(format);
    return name.toLower().endsWith(ending) ? name : name + ending;
}

// The screen.

DocsTopicScreen::DocsTopicScreen(DocsService& docs, Timers& timers, QString topicId, Read read,
                                 QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_docs(docs), m_id(std::move(topicId)),
      m_read(std::move(read)), m_doubleTap(timers) {
    // Without a reader passed in, topics are read through the service's API. The lambda keeps a
    // reference to that API, so the service has to outlive this screen and any read still running.
    if (!m_read) {
        DocsApi& api = m_docs.api();
        m_read = [&api](QString id) { return api.topic(std::move(id)); };
    }
    setObjectName(QStringLiteral("topic-screen"));
    // Must exist before the first rebuild, because busy() uses it without a null check.
    m_busy = new SendAction(this);
    // While a command runs its buttons are disabled; presses meanwhile send nothing.
    connect(m_busy, &SendAction::busyChanged, this, [this] {
        // Before the first successful read there is nothing to draw the bars from, and
        // rebuildBars() dereferences the view.
        if (view()) rebuildBars();
    });

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_trailing = new QWidget;
    auto* trailing = new QHBoxLayout(m_trailing);
    trailing->setContentsMargins(0, 0, 0, 0);
    // Needs both m_column and m_trailing: it inserts the bar at index 0 of the column and hands it
    // the trailing widget. Being first there, it stays above the banner added next.
    rebuildTopBar();
    m_column->addWidget(new DocsPickBanner(this));

    auto* inner = new QWidget;
    m_inner = new QVBoxLayout(inner);
    m_inner->setContentsMargins(0, 0, 0, 0);
    m_inner->setSpacing(0);

    // The tools, the head and the list are created once and stay hidden or shown according to
    // rebuild(); later updates change their content, not the widgets themselves.
    m_tools = new DocsTools(inner);
    m_tools->hide();
    m_inner->addWidget(m_tools);

    m_head = new QWidget(inner);
    auto* head = new QVBoxLayout(m_head);
    head->setContentsMargins(16, 8, 16, 0);
    head->setSpacing(8);
    m_chips = new QWidget(m_head);
    m_chips->setObjectName(QStringLiteral("topic-chips"));
    auto* chips = new QHBoxLayout(m_chips);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(6);
    head->addWidget(m_chips);

    auto* box = new QFrame(m_head);
    m_proposal = box;
    box->setObjectName(QStringLiteral("topic-proposal"));
    box->setFrameShape(QFrame::StyledPanel);
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(12, 10, 12, 10);
    boxColumn->setSpacing(6);
    auto* proposed = new QLabel(QStringLiteral("Topicul e propus grupului"), box);
    proposed->setFont(kitFont(0, QFont::Bold));
    boxColumn->addWidget(proposed);
    m_counts = new QLabel(box);
    m_counts->setObjectName(QStringLiteral("topic-vote-counts"));
    m_counts->setTextFormat(Qt::PlainText);
    boxColumn->addWidget(m_counts);
    auto* voteRow = new QHBoxLayout;
    m_yes = new QPushButton(box);
    m_yes->setObjectName(QStringLiteral("topic-vote-yes"));
    m_no = new QPushButton(box);
    m_no->setObjectName(QStringLiteral("topic-vote-no"));
    // The vote buttons live as long as the screen, so they are connected once here. rebuildHead()
    // changes only their text and enabled state.
    connect(m_yes, &QPushButton::clicked, this,
            [this] { command([this] { return vote(DocChoice::yes); }); });
    connect(m_no, &QPushButton::clicked, this,
            [this] { command([this] { return vote(DocChoice::no); }); });
    voteRow->addWidget(m_yes);
    voteRow->addWidget(m_no);
    voteRow->addStretch(1);
    boxColumn->addLayout(voteRow);
    box->hide();
    head->addWidget(box);
    m_head->hide();
    m_inner->addWidget(m_head);

    m_list = new DocsListView(inner);
    m_list->setObjectName(QStringLiteral("topic-list"));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // long names are elided
    connect(m_list, &DocsListView::tapped, this, &DocsTopicScreen::onTapped);
    m_inner->addWidget(m_list, 1);

    m_column->addWidget(new PhoneBody(inner), 1);

    // The first rebuild puts the loading view in place before the read starts. load() is not
    // awaited: a QCoro task starts at once and keeps running after its Task object is dropped.
    rebuild();
    load();
}

DocsTopicScreen::~DocsTopicScreen() = default;

// The result points into the loaded view, so it is valid only until that view is replaced. Don't
// keep it across a co_await or in a button's action; keep the id and look it up again. Null means
// no view or no such file.
const DocFile* DocsTopicScreen::fileById(const QString& id) const {
    if (!view()) return nullptr;
    for (const DocFolderView& folder : view()->folders)
        for (const DocFile& f : folder.files)
            if (f.id == id) return &f;
    return nullptr;
}

// The selection is an id rather than a pointer, so it survives a reload. If the file has meanwhile
// disappeared, the lookup gives null and the screen behaves as if nothing were selected.
const DocFile* DocsTopicScreen::selectedFile() const {
    return m_selected ? fileById(*m_selected) : nullptr;
}

// Keeps the order of the view's folders. newFile() relies on an empty result meaning that nothing
// can be added, and takes the first entry when it is the only one.
std::vector<DocFolder> DocsTopicScreen::addable() const {
    std::vector<DocFolder> out;
    if (!view()) return out;
    for (const DocFolderView& folder : view()->folders)
        if (folder.canAdd) out.push_back(folder.folder);
    return out;
}

// Covers both a command started through m_busy and a read or action running in the loader. m_busy
// is already busy while a question sheet is open, before the loader has anything to do.
bool DocsTopicScreen::busy() const {
    return m_busy->busy() || m_loader.busy;
}

// Loading.

void DocsTopicScreen::reload() {
    load();
}

QCoro::Task<> DocsTopicScreen::load() {
    // Named apart from the wait: g++ 12 mishandles temporaries inside co_await.
    ScreenLoader<DocTopicView>::Call call = [read = m_read, id = m_id]() { return read(id); };
    // The call holds copies of the reader and the id, not the screen, so the read itself does not
    // depend on members of this object.
    co_await m_loader.load(std::move(call));
}

void DocsTopicScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        // The desktop's pull-to-refresh; a failed first load is retried on return only.
        if (view()) reload();
        // F5 is consumed even when no topic is loaded, so it does not travel on to the parent
        // widget.
        return;
    }
    QWidget::keyPressEvent(event);
}

// Building.

void DocsTopicScreen::rebuild() {
    // The top bar comes first because it can be drawn without a topic. The four rebuild steps at
    // the end dereference the view and must stay behind the loaded check.
    rebuildTopBar();
    const bool loaded = view().has_value();
    m_tools->setVisible(loaded);
    m_head->setVisible(loaded);
    m_list->setVisible(loaded);
    if (!loaded) {
        // The state view is made again only when there is none or the error differs from the one
        // shown. Repeated rebuilds with the same error, or while still loading, leave the widget
        // alone.
        if (!m_state || m_stateShown != error()) {
            delete m_state;
            m_state = loadStateView(error(), QStringLiteral("topic-error"),
                                    QStringLiteral("topic-loading"));
            // Takes the list's place in the column with the same stretch, so it fills the area the
            // hidden list would have used.
            m_inner->insertWidget(m_inner->indexOf(m_list), m_state, 1);
            // Shown at once, not on the layout's next turn.
            m_state->show();
            m_stateShown = error();
        }
        return;
    }
    // A topic has arrived, so the error or loading view goes. Resetting the pointer makes a later
    // unloaded state build a new one instead of using a deleted widget.
    if (m_state) {
        delete m_state;
        m_state = nullptr;
    }
    rebuildInfo();
    rebuildHead();
    rebuildBars();
    rebuildRows();
}

void DocsTopicScreen::rebuildTopBar() {
    // Stays unset until a topic is read. The first call therefore makes a bar with no group; the
    // first read brings a group, which differs from m_barGroup, and the bar is replaced. A later
    // rename keeps the group and changes only the title.
    std::optional<QString> group;
    if (view()) group = view()->topic.groupId;
    const QString title = view() ? view()->topic.name : QStringLiteral("Topic");
    // The group's button needs the group, known once the topic is read: the
    // bar is made again only then.
    if (m_bar && group == m_barGroup) {
        m_bar->setTitle(title);
        return;
    }
    // While a file is being picked, a newly made bar has neither the home button nor the group's
    // button.
    const bool picking = DocsPick::active();
    TopBar::Args args;
    args.title = title;
    args.showHome = !picking;
    if (!picking && group && !group->isEmpty()) args.groupId = *group;
    args.trailing = m_trailing;
    auto* bar = new TopBar(std::move(args), this);
    if (m_bar) {
        // The new bar took the trailing buttons over.
        delete m_column->replaceWidget(m_bar, bar);
        // replaceWidget() returns only the old layout item, which the line above deletes; the old
        // bar itself needs its own delete. This must follow the construction of the new bar:
        // deleting a widget deletes its children, and the trailing buttons would go with it if
        // they still belonged to the old one.
        delete m_bar;
    } else {
        m_column->insertWidget(0, bar);
    }
    // Shown at once, so its buttons follow the router's readiness now.
    bar->show();
    m_bar = bar;
    m_barGroup = group;
}

void DocsTopicScreen::rebuildInfo() {
    // Requires a loaded topic. The string below is a fingerprint of what varies in infoViews():
    // the must-move flag, the path and the kind. Anything else that infoViews() takes from the
    // topic must be added to it, or the button would keep showing old text.
    const DocTopicView& v = *view();
    // Made again only when what it tells changed, so a focused button stays.
    const QString shown = QString::number(v.mustMove) + QLatin1Char('\n') + topicPathText(v) +
                          QLatin1Char('\n') + topicKindText(v.topic);
    if (m_info && shown == m_infoShown) return;
    delete m_info;
    m_info = new InfoButton(QStringLiteral("Topicul"), infoViews(), m_trailing);
    m_info->setObjectName(QStringLiteral("topic-info"));
    // The button sits in m_trailing rather than in the bar, so it is carried over when the bar is
    // replaced.
    m_trailing->layout()->addWidget(m_info);
    m_info->show();
    m_infoShown = shown;
}

QList<InfoView> DocsTopicScreen::infoViews() const {
    QList<InfoView> out;
    if (!view()) return out;
    // The advice on moving comes first and appears only while the topic must move; the other
    // entries are present for any loaded topic.
    if (view()->mustMove) out << InfoPara::view(QStringLiteral("De mutat"), kMustMoveInfo);
    out << InfoPara::view(QStringLiteral("Folderele topicului"), kTopicFoldersInfo)
        << InfoPara::view(QStringLiteral("Fișierele"), kFilesInfo)
        << InfoDivider::view(QStringLiteral("Topicul"))
        << InfoLine::view(QStringLiteral("Unde e"), topicPathText(*view()),
                          QStringLiteral("topic-path"))
        << InfoLine::view(QStringLiteral("Felul"), topicKindText(view()->topic));
    return out;
}

void DocsTopicScreen::rebuildHead() {
    const DocTopicView& v = *view();
    const QString kind = topicKindText(v.topic);
    // Fingerprint of the chips: the kind, a line break, then one digit each for archived and
    // must-move. An archived topic that need not move ends in "10". A chip that depends on
    // anything new needs that value in here too.
    const QString chips =
        kind + QLatin1Char('\n') + QString::number(v.topic.archived) + QString::number(v.mustMove);
    if (chips != m_chipsShown) {
        auto* row = static_cast<QHBoxLayout*>(m_chips->layout());
        // takeAt() hands over the item, so both it and its widget are deleted here. The stretch at
        // the end has no widget, and deleting null does nothing. The loop ends when the row is
        // empty.
        while (QLayoutItem* item = row->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        QWidget* kindChip = docsChip(kind, Palette::of(Palette::indigo), m_chips);
        kindChip->setObjectName(QStringLiteral("topic-kind"));
        row->addWidget(kindChip);
        if (v.topic.archived) {
            QWidget* archived =
                docsChip(QStringLiteral("arhivat"), Palette::of(Palette::muted), m_chips);
            archived->setObjectName(QStringLiteral("topic-archived"));
            row->addWidget(archived);
        }
        if (v.mustMove) {
            QWidget* mustMove =
                docsChip(QStringLiteral("de mutat"), Palette::of(Palette::red), m_chips);
            mustMove->setObjectName(QStringLiteral("topic-must-move"));
            row->addWidget(mustMove);
        }
        row->addStretch(1);
        // Chips added to a row that is already visible start hidden, so they are shown explicitly.
        for (QWidget* chip : m_chips->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            chip->show();
        m_chipsShown = chips;
    }

    // The box is visible only while the topic carries a proposal; its labels keep their last text
    // while hidden.
    const std::optional<DocVote>& p = v.topic.proposal;
    m_proposal->setVisible(p.has_value());
    if (p) {
        // With 3 yes, 1 no, a majority of 4 and 7 members this reads "Da: 3 · Nu: 1 · trebuie 4
        // din 7".
        m_counts->setText(QStringLiteral("Da: %1 · Nu: %2 · trebuie %3 din %4")
                              .arg(p->yes)
                              .arg(p->no)
                              .arg(p->majority)
                              .arg(p->members));
        // The tick marks the user's own choice. If no vote has been cast yet, neither comparison
        // holds and both labels stay plain.
        m_yes->setText(p->mine == DocChoice::yes ? QStringLiteral("✓ Da") : QStringLiteral("Da"));
        m_no->setText(p->mine == DocChoice::no ? QStringLiteral("✓ Nu") : QStringLiteral("Nu"));
    }
    // Repeated at the end of rebuildBars(), because a change of m_busy calls only that method and
    // the vote buttons have to follow it as well.
    const bool idle = !busy();
    m_yes->setEnabled(idle);
    m_no->setEnabled(idle);
}

void DocsTopicScreen::rebuildBars() {
    using G = DocsBarButton::Glyph;
    // The buttons are created on the first call and kept in m_buttons by key. Later calls only
    // change their action and visibility, so a new button needs an entry here and a setButton()
    // call below.
    if (!m_topicBar) {
        const auto make = [this](G glyph, const QString& label, bool destructive,
                                 const QString& key) {
            auto* b = new DocsBarButton(glyph, label, {}, destructive, key);
            m_buttons.insert(key, b);
            return b;
        };
        m_topicBar = new DocsBar(
            QStringLiteral("Topic"),
            {make(G::rename, QStringLiteral("Redenumește"), false, QStringLiteral("topic-rename")),
             make(G::cut, QStringLiteral("Mută"), false, QStringLiteral("topic-move")),
             make(G::ballot, QStringLiteral("Propune grupului"), false,
                  QStringLiteral("topic-propose")),
             make(G::archive, QStringLiteral("Arhivează"), false, QStringLiteral("topic-archive")),
             make(G::restore, QStringLiteral("Restaurează"), false,
                  QStringLiteral("topic-restore")),
             make(G::remove, QStringLiteral("Șterge topicul"), true,
                  QStringLiteral("topic-delete"))});
        auto* files = new DocsBar(
            QStringLiteral("Fișiere"),
            {make(G::live, QStringLiteral("Arată în live"), false, QStringLiteral("files-live")),
             make(G::add, QStringLiteral("Fișier nou"), false, QStringLiteral("files-new")),
             make(G::open, QStringLiteral("Deschide"), false, QStringLiteral("files-open")),
             make(G::versions, QStringLiteral("Versiuni"), false, QStringLiteral("files-versions")),
             make(G::rename, QStringLiteral("Redenumește"), false, QStringLiteral("files-rename")),
             make(G::remove, QStringLiteral("Șterge"), true, QStringLiteral("files-delete"))});
        m_tools->setBars({m_topicBar, files});
    }

    const DocTopicView& v = *view();
    const bool archived = v.topic.archived;
    const bool picking = DocsPick::active();
    const bool idle = !busy();
    // Good only during this call, since it points into the view. The actions below therefore
    // capture the file's id instead.
    const DocFile* file = selectedFile();
    // A press runs its command from the event loop: the command rebuilds the
    // bars, which gives the pressed button a new action, so it may not run
    // inside the button's own.
    const auto plain = [this](bool enabled, std::function<void()> fn) -> std::function<void()> {
        // An empty action stands for a command that is not available now.
        if (!enabled) return {};
        // The screen is the context of the queued call, so Qt drops the call if the screen is
        // destroyed before the event loop reaches it.
        return [this, fn] { QMetaObject::invokeMethod(this, fn, Qt::QueuedConnection); };
    };
    // A sending command is offered only while none runs.
    const auto send = [this, idle, plain](bool enabled, std::function<QCoro::Task<>()> body) {
        // Both conditions must hold: a file the user may edit still gets no rename action while
        // another command runs. When m_busy changes, the bars are rebuilt and the action returns.
        return plain(enabled && idle, [this, body] { command(body); });
    };
    const auto setButton = [this](const QString& key, bool shown, std::function<void()> action) {
        // The key must be one registered above: value() gives null for an unknown key and the next
        // line dereferences it. Passing the accessible name back in keeps the label while the
        // action changes.
        DocsBarButton* b = m_buttons.value(key);
        b->set(b->accessibleName(), std::move(action));
        b->setVisible(shown);
    };
    // An archived topic can still be moved, but not renamed; both depend on the same right.
    setButton(QStringLiteral("topic-rename"), v.canMove && !archived,
              send(true, [this] { return renameTopic(); }));
    setButton(QStringLiteral("topic-move"), v.canMove, send(true, [this] { return moveTopic(); }));
    // Uses plain() rather than send() because it only opens a page, so it stays available while a
    // command runs. The topic is read again at the press, which gives the proposal page the
    // current name.
    setButton(QStringLiteral("topic-propose"), v.canPropose, plain(true, [this] {
                  const DocTopicView& t = *view();
                  push(adoptProposalRoute(t.topic.groupId, t.topic.id, t.topic.name));
              }));
    // Archive and restore share one right and exclude each other through the archived flag, so at
    // most one of them is visible.
    setButton(QStringLiteral("topic-archive"), v.canArchive && !archived,
              send(true, [this] { return archiveTopic(); }));
    setButton(QStringLiteral("topic-restore"), v.canArchive && archived,
              send(true, [this] { return restoreTopic(); }));
    setButton(QStringLiteral("topic-delete"), v.canDelete,
              send(true, [this] { return deleteTopic(); }));
    // Rename hangs on the right to move and restore on the right to archive, so these four rights
    // cover all six buttons. Without any of them the bar would be empty and is hidden.
    m_topicBar->setVisible(v.canMove || v.canPropose || v.canArchive || v.canDelete);

    const QString selected = file ? file->id : QString();
    // Wraps an action on the selected file. The id is fixed when the bars are built and looked up
    // at the press; if the file has gone by then, nothing happens.
    const auto onSelected = [this, selected](auto fn) {
        return [this, selected, fn] {
            if (const DocFile* f = fileById(selected)) fn(*f);
        };
    };
    // Visible only while picking, and usable only when the selected file's format opens in the
    // editor.
    setButton(QStringLiteral("files-live"), picking,
              plain(file && opensInEditor(file->format),
                    onSelected([this](const DocFile& f) { DocsPick::choose(this, f); })));
    // Hidden when no folder accepts new files. The other file buttons stay visible without a
    // selection and merely lose their action.
    setButton(QStringLiteral("files-new"), !addable().empty(),
              send(true, [this] { return newFile(); }));
    setButton(QStringLiteral("files-open"), true,
              plain(file, onSelected([this](const DocFile& f) { openFile(f); })));
    // Leads to the file's page for any format, whereas opening a file of an editor format goes to
    // the editor.
    setButton(QStringLiteral("files-versions"), true,
              plain(file, onSelected([this](const DocFile& f) { push(docsFileRoute(f.id)); })));
    // Renaming and deleting a file depend on separate rights, so one may be available without the
    // other.
    setButton(QStringLiteral("files-rename"), true,
              send(file && file->canEdit, [this] { return renameFile(); }));
    setButton(QStringLiteral("files-delete"), true,
              send(file && file->canDelete, [this] { return deleteFile(); }));
    m_yes->setEnabled(idle);
    m_no->setEnabled(idle);
}

void DocsTopicScreen::rebuildRows() {
    std::vector<DocsListItem> items;
    // Only file rows are entered here, which is why taps on folder titles and "gol" notes do
    // nothing in onTapped().
    QHash<QString, QString> fileOfKey;
    size_t count = 0;
    for (const DocFolderView& folder : view()->folders)
        count += 1 + std::max<size_t>(folder.files.size(), 1);
    items.reserve(count);
    fileOfKey.reserve(int(count));
    const QColor muted = Palette::of(Palette::muted);
    for (const DocFolderView& folder : view()->folders) {
        const QString wire = wireName(folder.folder);
        DocsListItem section;
        section.kind = DocsListItem::Kind::section;
        section.key = QStringLiteral("folder-") + wire;
        section.title = topicFolderTitle(folder);
        items.push_back(std::move(section));
        if (folder.files.empty()) {
            DocsListItem empty;
            empty.kind = DocsListItem::Kind::note;
            empty.key = QStringLiteral("folder-") + wire + QStringLiteral("-empty");
            empty.title = QStringLiteral("gol");
            empty.titleColor = muted;
            items.push_back(std::move(empty));
        }
        for (const DocFile& f : folder.files) {
            DocsListItem it;
            it.key = fileKey(folder, f);
            // Two files of one name in a folder would share a key: the later
            // one is told apart by its id.
            if (fileOfKey.contains(it.key)) it.key += QLatin1Char('#') + f.id;
            it.icon = formatIcon(f.format);
            it.title = f.name;
            it.subtitle = topicFileSubtitle(f);
            it.chip = topicFileStatus(f);
            // Matched by id, so the highlight stays on the same file when a reload changes its
            // name or position.
            it.selected = m_selected && *m_selected == f.id;
            fileOfKey.insert(it.key, f.id);
            items.push_back(std::move(it));
        }
    }
    // Replaced together with the rows, so that the keys the list reports always belong to the rows
    // shown.
    m_fileOfKey = std::move(fileOfKey);
    m_list->items().show(std::move(items));
}

// Taps and opening.

void DocsTopicScreen::onTapped(const QString& key) {
    const auto found = m_fileOfKey.constFind(key);
    if (found == m_fileOfKey.constEnd()) return;
    // Copied because rebuild() replaces m_fileOfKey, after which the iterator would no longer be
    // valid.
    const QString id = *found;
    if (m_doubleTap.second(id)) {
        if (const DocFile* f = fileById(id)) openFile(*f);
        return;
    }
    m_selected = id;
    // A full rebuild, since a new selection changes both the highlighted row and the actions of
    // the file buttons.
    rebuild();
}

void DocsTopicScreen::openFile(const DocFile& file) {
    // While picking, a file of an editor format is chosen instead of opened. One of another format
    // cannot be chosen and falls through to its own page.
    if (DocsPick::active() && opensInEditor(file.format)) {
        DocsPick::choose(this, file);
        return;
    }
    push(opensInEditor(file.format) ? docsEditorRoute(file.id) : docsFileRoute(file.id));
}

void DocsTopicScreen::push(const QString& route) {
    // The screen reloads when the pushed one closes (refreshOnReturn).
    if (Router* router = Router::forNavigation(this)) router->push(route);
}

// Commands.

void DocsTopicScreen::command(std::function<QCoro::Task<>()> body) {
    // One command at a time: presses while one runs do nothing.
    m_busy->trigger(std::move(body));
}

QCoro::Task<> DocsTopicScreen::act(std::function<QCoro::Task<>()> request, QString done,
                                   std::function<void()> after) {
    // Kept in case the second read fails. The call below then behaves as follows: a failing
    // request ends it before any read; a failed read after a successful request returns this copy;
    // with no copy to return, the read's error is passed on.
    const std::optional<DocTopicView> before = view();
    // The call holds its own copy of request. A coroutine lambda's captures live in the closure,
    // not in the coroutine's frame, so the closure must exist until the request has finished.
    ScreenLoader<DocTopicView>::Call call = [readTopic = m_read, id = m_id, request,
                                             before]() -> QCoro::Task<DocTopicView> {
        co_await request();
        bool read = false;
        // Starts as an empty topic, which must not reach the screen as if it had been read. The
        // read flag tells the two apart.
        DocTopicView fresh;
        try {
            fresh = co_await readTopic(id);
            read = true;
        } catch (const std::exception&) {
            // The request went through; a failed read keeps what is shown.
            if (!before) throw;
        }
        co_return read ? fresh : *before;
    };
    ScreenLoader<DocTopicView>::Changed changed;
    if (after)
        changed = [after]() -> QCoro::Task<> {
            after();
            co_return;
        };
    co_await m_loader.act(QString(), std::move(call), {}, std::move(changed), std::move(done));
}

QCoro::Task<> DocsTopicScreen::vote(DocChoice choice) {
    // Goes to the loader directly instead of through act(), since the reply already brings the new
    // counts and a second read would add nothing.
    DocsApi& api = m_docs.api();
    // The vote's reply is the topic as it is now.
    ScreenLoader<DocTopicView>::Call call = [&api, id = m_id, choice]() {
        return api.voteTopic(id, choice);
    };
    co_await m_loader.act(QStringLiteral("vote"), std::move(call), {}, {});
}

QCoro::Task<> DocsTopicScreen::renameTopic() {
    if (!view()) co_return;
    // The screen can be destroyed while the question is open. After the wait, self must be checked
    // before any member is used; the other commands that ask something follow the same pattern.
    QPointer<DocsTopicScreen> self(this);
    const QString old = view()->topic.name;
    const QString label = QStringLiteral("Numele topicului");
    const QString title = QStringLiteral("Redenumește topicul");
    const QString ok = QStringLiteral("Redenumește");
    const std::optional<QString> name = co_await askText(this, label, title, old, ok);
    // A cancelled question, an empty name and an unchanged name all end here without sending
    // anything.
    if (!self || !name || name->isEmpty() || *name == old) co_return;
    DocsApi& api = m_docs.api();
    std::function<QCoro::Task<>()> request = [&api, id = m_id, n = *name]() -> QCoro::Task<> {
        co_await api.renameTopic(id, n);
    };
    co_await act(std::move(request));
}

QCoro::Task<> DocsTopicScreen::moveTopic() {
    if (!view()) co_return;
    QPointer<DocsTopicScreen> self(this);
    // Copied before the wait, because a reload may replace the view while the picker is open.
    const QString caen = view()->topic.caen, group = view()->topic.groupId;
    const std::optional<QString> code = co_await pickLeaf(this, m_docs, caen, group);
    if (!self || !code) co_return;
    DocsApi& api = m_docs.api();
    // Only the code: a moved topic leaves any project it was in.
    std::function<QCoro::Task<>()> request = [&api, id = m_id, c = *code]() -> QCoro::Task<> {
        co_await api.moveTopic(id, c, std::nullopt);
    };
    co_await act(std::move(request), QStringLiteral("Topicul a fost mutat"));
}

QCoro::Task<> DocsTopicScreen::archiveTopic() {
    QPointer<DocsTopicScreen> self(this);
    const QString title = QStringLiteral("Arhivezi topicul?");
    const QString text = QStringLiteral("Nu mai apare în sistemul de fișiere curent. Se poate "
                                        "răsfoi și restaura din „Topicuri arhivate”.");
    const bool yes = co_await askYes(this, title, text);
    if (!self || !yes) co_return;
    DocsApi& api = m_docs.api();
    std::function<QCoro::Task<>()> request = [&api, id = m_id]() { return api.archive(id); };
    co_await act(std::move(request), QStringLiteral("Topicul a fost arhivat"));
}

QCoro::Task<> DocsTopicScreen::restoreTopic() {
    // No question is asked, so there is no wait before the request is built and no need to check
    // that the screen still exists.
    DocsApi& api = m_docs.api();
    std::function<QCoro::Task<>()> request = [&api, id = m_id]() { return api.restore(id); };
    co_await act(std::move(request), QStringLiteral("Topicul a fost restaurat"));
}

QCoro::Task<> DocsTopicScreen::deleteTopic() {
    QPointer<DocsTopicScreen> self(this);
    const QString title = QStringLiteral("Ștergi topicul?");
    const QString text = QStringLiteral("Se șterg și fișierele din el. Nu se mai poate reveni.");
    const QString yesLabel = QStringLiteral("Șterge");
    const bool yes = co_await askYes(this, title, text, yesLabel);
    if (!self || !yes) co_return;
    // Does not use act(), which would read the topic again after the request, when it no longer
    // exists. Failures are therefore reported here, and the screen stays open.
    try {
        co_await m_docs.api().deleteTopic(m_id);
    } catch (const std::exception& e) {
        if (self) showToast(self, failureText(e));
        co_return;
    }
    if (!self) co_return;
    // The topic is gone: its screen closes.
    Router* router = Router::forNavigation(this);
    // Another page may have been opened on top during the wait. Popping then would close that page
    // instead of this one.
    if (router && router->topPage() == RoutePage::of(this)) router->pop();
}

QCoro::Task<> DocsTopicScreen::newFile() {
    QPointer<DocsTopicScreen> self(this);
    // A copy, so the choice offered does not change if the topic is reloaded while the sheets are
    // open.
    const std::vector<DocFolder> folders = addable();
    if (folders.empty()) co_return;
    DocFolder folder = folders.front();
    // With a single folder to choose from the question is skipped and that folder is used.
    if (folders.size() > 1) {
        std::function<QWidget*()> builder = [folders]() -> QWidget* {
            QList<QWidget*> rows;
            // Each row captures its own folder by value and closes the sheet with it; that value
            // is what the wait below returns.
            for (DocFolder f : folders)
                rows << sheetRow(Icons::folder(Palette::of(Palette::muted)), docFolderLabel(f), {},
                                 QStringLiteral("files-new-in-") + wireName(f),
                                 [f](QWidget* row) { closeSheet<DocFolder>(row, f); });
            return sheetColumn(QStringLiteral("În care folder?"), rows);
        };
        const std::optional<DocFolder> chosen = co_await showSheet<DocFolder>(this, builder);
        if (!self || !chosen) co_return;
        folder = *chosen;
    }

    // The sheet answers with a format. DocFormat::other doubles as the answer "upload a file from
    // the device", since no empty document of that kind is offered.
    std::function<QWidget*()> kinds = []() -> QWidget* {
        const auto row = [](DocFormat format, const QString& title, const QString& key) {
            return sheetRow(formatIcon(format), title, {}, key,
                            [format](QWidget* r) { closeSheet<DocFormat>(r, format); });
        };
        return sheetColumn(
            QStringLiteral("Fișier nou"),
            {row(DocFormat::docx, QStringLiteral("Document Word nou"),
                 QStringLiteral("docs-new-docx")),
             row(DocFormat::xlsx, QStringLiteral("Foaie Excel nouă"),
                 QStringLiteral("docs-new-xlsx")),
             row(DocFormat::txt, QStringLiteral("Text nou"), QStringLiteral("docs-new-txt")),
             sheetRow(formatIcon(DocFormat::other),
                      QStringLiteral("Încarcă un fișier de pe aparat"),
                      QStringLiteral("Word, Excel, PowerPoint, text, PDF"),
                      QStringLiteral("docs-import"),
                      [](QWidget* r) { closeSheet<DocFormat>(r, DocFormat::other); })});
    };
    const std::optional<DocFormat> kind = co_await showSheet<DocFormat>(this, kinds);
    if (!self || !kind) co_return;
    DocsApi& api = m_docs.api();

    if (*kind == DocFormat::other) {
        std::optional<PickedDoc> picked;
        try {
            // Called directly rather than awaited. An empty result means that nothing was picked,
            // while a failure arrives as an exception and is shown as a toast.
            picked = pickDoc(this);
        } catch (const std::exception& e) {
            if (self) showToast(self, failureText(e));
            co_return;
        }
        if (!self || !picked) co_return;
        // The name is kept apart for the closing message; the request carries its own copy of the
        // name and bytes.
        const QString name = picked->name;
        std::function<QCoro::Task<>()> request = [&api, id = m_id, folder,
                                                  p = *picked]() -> QCoro::Task<> {
            co_await api.createFile(id, folder, p.name, p.bytes);
        };
        co_await act(std::move(request), QStringLiteral("Încărcat: ") + name);
        co_return;
    }

    const DocFormat format = *kind;
    const QString label = QStringLiteral("Numele documentului");
    const QString title = QStringLiteral("Document nou");
    const QString initial, ok = QStringLiteral("Creează");
    const std::function<QString(const QString&)> check = [](const QString& text) {
        return fileNameProblem(text);
    };
    const std::optional<QString> typed = co_await askText(this, label, title, initial, ok, check);
    if (!self || !typed || typed->isEmpty()) co_return;
    // The ending is added after the question, so typing "Plan" for a text file whose wire name is
    // "txt" creates "Plan.txt".
    const QString name = withFormatEnding(*typed, format);
    // Carries the new file's id from the request to openIt. Both closures are copied on their way
    // through act(), so a plain captured string would leave each with its own; the shared pointer
    // lets them see the same one.
    auto created = std::make_shared<QString>();
    std::function<QCoro::Task<>()> request = [&api, id = m_id, folder, format, name,
                                              created]() -> QCoro::Task<> {
        const QByteArray bytes = co_await DocsService::emptyDocument(format);
        const DocFile file = co_await api.createFile(id, folder, name, bytes);
        *created = file.id;
    };
    std::function<void()> openIt = [self, created] {
        // Runs after further waits, so it checks the screen again. An empty id would mean that no
        // file was created, and then no editor is opened.
        if (self && !created->isEmpty()) self->push(docsEditorRoute(*created));
    };
    co_await act(std::move(request), {}, std::move(openIt));
}

QCoro::Task<> DocsTopicScreen::renameFile() {
    const DocFile* file = selectedFile();
    if (!file) co_return;
    QPointer<DocsTopicScreen> self(this);
    // Taken before the question: file points into the view, which a reload during the wait may
    // replace. The request also stays tied to this file if the selection changes meanwhile.
    const QString id = file->id, old = file->name;
    const QString label = QStringLiteral("Numele nou");
    const QString title = QStringLiteral("Redenumește fișierul");
    const QString ok = QStringLiteral("Redenumește");
    const std::function<QString(const QString&)> check = [](const QString& text) {
        return fileNameProblem(text);
    };
    const std::optional<QString> name = co_await askText(this, label, title, old, ok, check);
    if (!self || !name || name->isEmpty() || *name == old) co_return;
    DocsApi& api = m_docs.api();
    std::function<QCoro::Task<>()> request = [&api, id, n = *name]() -> QCoro::Task<> {
        co_await api.renameFile(id, n);
    };
    co_await act(std::move(request));
}

QCoro::Task<> DocsTopicScreen::deleteFile() {
    const DocFile* file = selectedFile();
    if (!file) co_return;
    QPointer<DocsTopicScreen> self(this);
    // Copied before the wait, as the pointer may not outlive it. The name is also needed for the
    // message after the file has gone.
    const QString id = file->id, name = file->name;
    const QString title = QStringLiteral("Ștergi fișierul?");
    const QString text = name + QStringLiteral(", cu toate versiunile lui.");
    const QString yesLabel = QStringLiteral("Șterge");
    const bool yes = co_await askYes(this, title, text, yesLabel);
    if (!self || !yes) co_return;
    // Dropped before the request is sent, and the rebuild removes the highlight and the actions of
    // the file buttons, so none of them still refers to the file being deleted.
    m_selected.reset();
    rebuild();
    DocsApi& api = m_docs.api();
    std::function<QCoro::Task<>()> request = [&api, id]() { return api.deleteFile(id); };
    co_await act(std::move(request), QStringLiteral("Șters: ") + name);
}

} // namespace quorvane
