/*
 * Builds the form for a new proposal and sends it. All choices live in one shared draft: controls
 * write into it, then either re-render the keyed sections through changed() or, for typed text,
 * refresh only the bottom bar through syncBar(). A section is remade when its key differs from the
 * last one shown, so whatever a builder bakes into its widgets must also be in that key. The
 * constructor shows the form first and then starts the loads, which fill the draft as they finish.
 * Code that resumes after an await checks that the page still exists before touching it.
 */
#include "proposal_page.h"

#include "core/failure.h"
#include "core/session.h"
#include "doc_inputs.h"
#include "event_inputs.h"
#include "features/controls/optional_field.h"
#include "features/decisions/proposal_choices.h"
#include "features/decisions/proposal_docs.h"
#include "features/decisions/proposal_send.h"
#include "features/decisions/vote_stages.h"
#include "features/docs/docs_service.h"
#include "features/gog/gog_api.h"
#include "features/gog/screens/gog_controls.h"
#include "features/groups/enum_text.h"
#include "features/groups/groups_service.h"
#include "features/help/screens/doc_info_button.h"
#include "features/params/params_service.h"
#include "proposal_files_box.h"
#include "proposal_text_fields.h"
#include "ui/kit/big_button.h"
#include "ui/kit/field_label.h"
#include "ui/kit/growing_field.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/sheet.h"
#include "ui/kit/sheet_header.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"
#include "vote_settings_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvane {

namespace {

constexpr QRgb kAmber = 0xFFF59E0B;

// An empty key leaves the label without an object name. The colour goes into the palette, not a
// style sheet, so syncBar can later recolour the same label by changing WindowText alone.
QLabel* line(const QString& text, const QString& key, QRgb color, bool bold = false) {
    auto* label = new QLabel(text);
    if (!key.isEmpty()) label->setObjectName(key);
    label->setWordWrap(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Palette::of(color));
    label->setPalette(pal);
    if (bold) label->setFont(kitFont(0, QFont::Bold));
    return label;
}

// A label above a control, in one widget so an optional field can wrap both.
QWidget* labelled(const std::optional<QString>& label, QWidget* control) {
    // Without a label the bare control comes back with no wrapper, so a section's root may be the
    // control itself or a box around it; choose() copes with both.
    if (!label) return control;
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new FieldLabel(*label));
    layout->addWidget(control);
    return box;
}

// The width follows a fixed minimum of 12 characters instead of the longest item, so a long name
// cannot widen the form. The placeholder shows while the index is -1, which is how the builders
// express that nothing is chosen.
QComboBox* combo(const QString& key) {
    auto* box = new QComboBox;
    box->setObjectName(key);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    box->setPlaceholderText(QStringLiteral("Alege"));
    return box;
}

QLineEdit* textInput(const QString& key, const QString& text) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(key);
    return edit;
}

// The parts of a section's key: a section is made again only when one of the
// choices it was made with changed. What the member types into a section is
// held by its own controls and stays out of its key.
QString keyOf(const QStringList& parts) {
    // U+001F separates the parts of a key, while lists inside one part are joined with U+001E.
    // That keeps the parts {"a", "b"} apart from a single part that holds the list a, b.
    return parts.join(QChar(0x1f));
}
// The whole serialised value goes into the key, so a change in any field that toJson writes
// remakes the section, even one the section does not show.
template <class T> QString jsonOf(const T& value) {
    return QString::fromStdString(value.toJson().dump());
}
template <class T> QString jsonOf(const std::vector<T>& list) {
    QStringList out;
    for (const T& item : list)
        out << jsonOf(item);
    return out.join(QChar(0x1e));
}
template <class T> QString jsonOf(const std::optional<T>& value) {
    return value ? jsonOf(*value) : QStringLiteral("-");
}
// The "=" prefix keeps absent and present text apart: no value gives "-", an empty string gives
// "=", and the text "-" gives "=-".
QString textOf(const std::optional<QString>& text) {
    return text ? QStringLiteral("=") + *text : QStringLiteral("-");
}
QString textOf(const std::optional<QDateTime>& at) {
    return at ? at->toString(Qt::ISODateWithMs) : QStringLiteral("-");
}
// A QSet has no stable iteration order. Sorting makes equal sets give equal keys: {b, a} and {a,
// b} both become a, b. Without it a section could be remade, and lose its focus or cursor, though
// nothing changed.
QString textOf(const QSet<QString>& set) {
    QStringList list(set.begin(), set.end());
    list.sort();
    return list.join(QChar(0x1e));
}
QString textOf(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The combo box of a section, for setting its choice in place.
void choose(QWidget* section, const QVariant& value) {
    // The section is either the combo box itself or the labelled box around it. An invalid value
    // clears the choice, and so does one the box does not offer, since findData gives -1. Setting
    // the index in code does not emit activated, so this never loops back into the pick handlers.
    auto* box = qobject_cast<QComboBox*>(section);
    if (!box) box = section->findChild<QComboBox*>();
    if (box) box->setCurrentIndex(value.isValid() ? box->findData(value) : -1);
}

// A section with nothing to show takes no room.
QWidget* orHidden(QWidget* w) {
    if (w) return w;
    w = new QWidget;
    w->hide();
    return w;
}

} // namespace

// The draft is filled from the route before any widget is made, because the top bar and the send
// label read it. The form is then shown with what is known, and the loads are started without
// being awaited: each one re-renders on success and reports its own failure, so one failing does
// not stop the others.
ProposalPage::ProposalPage(Services services, QString groupId, std::optional<ProposalKind> kind,
                           std::optional<QString> sub, QMap<QString, QString> query,
                           QWidget* parent)
    : QWidget(parent), m_services(services), m_draft(std::make_shared<ProposalDraft>()) {
    setObjectName(QStringLiteral("proposal-page"));
    ProposalDraft& d = *m_draft;
    // The arguments are moved from here, so everything below reads the group and the query from
    // the draft, not from the parameters.
    d.fromRoute(std::move(groupId), kind, std::move(sub), std::move(query));
    if (const auto& u = m_services.session.user()) d.myUid = u->uid;

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TopBar({.title = QStringLiteral("Propunere nouă"),
                                  .showBack = true,
                                  .showHome = true,
                                  .groupId = d.groupId,
                                  .trailing = new DocInfoButton(HelpTopic::propunerea())}));
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("prop-list"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* sections = new QVBoxLayout(body);
    sections->setContentsMargins(16, 12, 16, 12);
    sections->setSpacing(12);
    m_rows = new KeyedRows(12);
    sections->addWidget(m_rows);
    sections->addStretch(1);
    m_scroll->setWidget(body);
    layout->addWidget(m_scroll, 1);

    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("prop-bar"));
    bar->setStyleSheet(QStringLiteral("#prop-bar { border-top: 1px solid #E2E5EA; }"));
    auto* barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(16, 10, 16, 12);
    m_note = line({}, QStringLiteral("prop-missing"), kAmber, true);
    barLayout->addWidget(m_note);
    auto* row = new QHBoxLayout;
    m_cancel = new BigButton({.label = QStringLiteral("Renunță"),
                              .onPressed =
                                  [this] {
                                      // With no router, or no page beneath this one, the button
                                      // does nothing.
                                      if (Router* r = Router::forNavigation(this); r && r->canPop())
                                          r->pop();
                                  },
                              .outlined = true,
                              .key = QStringLiteral("prop-cancel")});
    // No press handler is given here: syncBar sets it, and takes it away again, depending on what
    // is missing.
    m_send = new BigButton(
        {.label = d.standard() ? QStringLiteral("Trimite propunerea") : QStringLiteral("Propune"),
         .key = QStringLiteral("prop-send")});
    row->addWidget(m_cancel, 1);
    row->addWidget(m_send, 1);
    barLayout->addLayout(row);
    layout->addWidget(bar);
    page->addWidget(new PhoneBody({.child = column, .maxWidth = 520}), 1);

    // Event inputs show the group's activity domains from the service: the
    // form follows a change of them only, never a refresh or presence.
    connect(&m_services.groups, &GroupsService::changed, this, [this] {
        if (m_draft->kind != ProposalKind::event || !m_draft->sub) return;
        // The last rebuild stored what it showed in m_shownDomenii, so a change signal that leaves
        // the domains as they were costs one string comparison and leaves the controls alone.
        if (domeniiShown() != m_shownDomenii) rebuild();
    });

    rebuild();
    loadLevels();
    // A sub-kind from the route takes the same path as one picked by hand, so "gog" opens its
    // sheet and "split" starts its own load.
    if (d.subArg) pickSub(*d.subArg);
    loadDetail();
    // loadStd dereferences both the kind and the sub-kind of the route without a check, so it may
    // run only when standard() holds.
    if (d.standard()) loadStd();
    if (const QString doc = d.query.value(QStringLiteral("doc")); !doc.isEmpty()) chooseDoc(doc);
}

FieldFlags ProposalPage::flags() {
    // The callback captures this page, so the flags must not be used after it is gone. Switching
    // an optional field changes usedOptional, which is part of the keys of the title, inputs and
    // standard field sections, so changed() remakes those with the field opened or closed.
    return m_draft->flags([this](const QString& name, bool on) {
        if (on)
            m_draft->usedOptional.insert(name);
        else
            m_draft->usedOptional.remove(name);
        changed();
    });
}

// Only the bar is refreshed, since a failure changes no section. The error then stays in place of
// the missing-field note until the next send clears it; a later load that succeeds does not remove
// it. It does not block sending by itself.
void ProposalPage::fail(std::exception_ptr e) {
    m_error = failureText(e);
    syncBar();
}

QCoro::Task<> ProposalPage::loadLevels() {
    QPointer<ProposalPage> self(this);
    GroupsApi api(m_services.session.api());
    try {
        std::vector<VoteLevel> levels = co_await api.voteLevels(m_draft->groupId);
        // The page may have been closed during the await. Every member access after it, m_draft
        // included, has to come after this check.
        if (!self) co_return;
        ProposalDraft& d = *m_draft;
        d.levels = std::move(levels);
        d.levelIndex = 0;
        const QString gog = d.query.value(QStringLiteral("gog"));
        // The "gog" query value preselects the first active level that carries that id; otherwise
        // index 0 stays. With levels [own, A inactive, B active], "B" gives index 2, while "A"
        // gives 0 because an inactive level cannot be chosen.
        for (std::size_t i = 0; i < d.levels.size(); ++i) {
            const VoteLevel& l = d.levels[i];
            if (!gog.isEmpty() && l.activ && l.gogId && *l.gogId == gog) {
                d.levelIndex = int(i);
                break;
            }
        }
        changed();
    } catch (...) {
        if (self) self->fail(std::current_exception());
    }
}

QCoro::Task<> ProposalPage::loadDetail() {
    QPointer<ProposalPage> self(this);
    try {
        // The detail decides which sub-kinds are offered, who can be picked and whether the member
        // leads the group. Until it arrives the sections are built without it, and their keys
        // change once it is there.
        GroupDetail detail = co_await m_services.groups.detail(m_draft->groupId);
        if (!self) co_return;
        m_draft->detail = std::move(detail);
        changed();
    } catch (...) {
        if (self) self->fail(std::current_exception());
    }
}

QCoro::Task<> ProposalPage::loadStd() {
    QPointer<ProposalPage> self(this);
    GroupsApi api(m_services.session.api());
    const QString groupId = m_draft->groupId;
    try {
        const ProposalKind kind = *m_draft->kindArg;
        const QString sub = *m_draft->subArg;
        std::vector<ProposalFieldDef> defs = co_await api.fieldDefs(kind, sub);
        if (!self) co_return;
        ProposalDraft& d = *m_draft;
        d.defs = std::move(defs);
        d.defsLoaded = true;
        // Each field that is not a file gets an entry, empty at first, and text already entered
        // under that name is kept. Files have no entry because they are held in the draft's own
        // list.
        for (const auto& def : d.defs)
            if (def.type != ProposalFieldType::file && !d.fieldTexts.contains(def.field))
                d.fieldTexts.insert(def.field, QString());
        // Made once: the controls keep a pointer to it.
        m_stdFlags = std::make_unique<FieldFlags>(flags());
        // Creating the flags turns their mark in the section keys from 0 to 1. The inputs and
        // fields built earlier without them are therefore remade now and get the real ones.
        changed();
        // Only the request to join a supergroup needs the candidates. They come after the first
        // render, so the other fields do not wait for this second call.
        if (d.subArg != QStringLiteral("gogJoin")) co_return;
        GogApi gog(m_services.session.api());
        std::vector<GogCandidate> candidates = co_await gog.candidates(groupId);
        if (!self) co_return;
        m_draft->candidates = std::move(candidates);
        changed();
    } catch (...) {
        if (self) self->fail(std::current_exception());
    }
}

// Asks whether the group may start a new one. The answer is part of the inputs key, so changed()
// remakes the split section and a refusal appears under the name field. The name typed meanwhile
// is taken from the draft again.
QCoro::Task<> ProposalPage::loadSplit() {
    QPointer<ProposalPage> self(this);
    GogApi gog(m_services.session.api());
    try {
        SplitInfo info = co_await gog.splitInfo(m_draft->groupId);
        if (!self) co_return;
        m_draft->split = std::move(info);
        changed();
    } catch (...) {
        if (self) self->fail(std::current_exception());
    }
}

QCoro::Task<> ProposalPage::openGogSheet() {
    co_await showGroupGogSheet(this, m_services.session, m_services.groups, m_draft->groupId);
}

void ProposalPage::pickSub(const QString& subkind) {
    // "gog" is an action, not a sub-kind: it returns before the draft is touched, so an earlier
    // choice survives opening the sheet.
    if (subkind == QLatin1String("gog")) {
        // Opened once the current event is over: the picker may still be closing.
        QTimer::singleShot(0, this, [this] { openGogSheet(); });
        return;
    }
    m_draft->pickSub(subkind);
    changed();
    if (subkind == QLatin1String("split")) {
        // Each pick of "split" drops the earlier answer and asks again, so a refusal or permission
        // from before is not carried over in the draft.
        m_draft->split.reset();
        loadSplit();
    }
}

// The id is taken by value because a coroutine keeps its parameters across suspension; a reference
// could point at a string that is gone when the load resumes.
QCoro::Task<> ProposalPage::chooseDoc(QString fileId) {
    QPointer<ProposalPage> self(this);
    if (!m_services.docs) co_return;
    // Picks overlap: only the latest one's document is kept, or its failure told.
    const Generation::Ticket ticket = m_docPicks.begin();
    try {
        FinalDoc doc = co_await loadFinalDoc(m_services.docs->api(), fileId);
        if (!self || !self->m_docPicks.take(ticket)) co_return;
        // The chosen document is rebuilt from the loaded one, so name and path are those of the
        // service even when only an id came from the route. This has to come before the next line,
        // which moves the loaded document away.
        m_draft->chosenDoc = ChosenDoc{doc.id, doc.name, doc.path};
        m_draft->finalDoc = std::move(doc);
        changed();
    } catch (...) {
        if (self && self->m_docPicks.fresh(ticket)) self->fail(std::current_exception());
    }
}

// Gives nothing in four cases: there is no documents service, the list cannot be loaded (told by a
// toast), the sheet is closed without a choice, or the page is gone. Callers treat them alike and
// leave the draft as it was.
QCoro::Task<std::optional<ChosenDoc>> ProposalPage::pickGroupDoc(QString title) {
    QPointer<ProposalPage> self(this);
    if (!m_services.docs) co_return std::nullopt;
    const ProposalDraft& d = *m_draft;
    // The groups are worked out before the first await, while the draft reference is certain to be
    // valid; nothing after it reads the draft.
    const QStringList groups =
        docGroups(d.groupId, d.level(), d.atSupergroup(), m_services.groups.groups());
    std::vector<ChosenDoc> entries;
    try {
        entries = co_await listDocChoices(m_services.docs->api(), groups);
    } catch (const std::exception& e) {
        if (self) showToast(self, failureText(e));
        co_return std::nullopt;
    }
    if (!self) co_return std::nullopt;
    // Three quarters of the window: a height of 800 gives 600, which is also the fallback.
    const int height = window() ? window()->height() * 3 / 4 : 600;
    // The builder captures copies, so the view and its row handlers do not depend on this
    // coroutine's locals or on the page.
    auto builder = [entries, title, height]() -> QWidget* {
        auto* view = new QWidget;
        view->setObjectName(QStringLiteral("prop-doc-sheet"));
        view->setMinimumHeight(height);
        auto* layout = new QVBoxLayout(view);
        layout->addWidget(new SheetHeader(title));
        if (entries.empty())
            layout->addWidget(line(QStringLiteral("Grupul nu are încă documente."),
                                   QStringLiteral("prop-doc-none"), Palette::muted));
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        for (const auto& e : entries) {
            auto* row = new QPushButton(Icons::document(Palette::of(Palette::text)),
                                        e.name + u'\n' + e.path);
            row->setObjectName(QStringLiteral("attach-") + e.id);
            row->setFlat(true);
            row->setStyleSheet(QStringLiteral("text-align: left; padding: 6px;"));
            // The row is the context of its own connection, so the handler goes away with it.
            // Closing the sheet with the entry is what makes the showSheet await below return it.
            QObject::connect(row, &QPushButton::clicked, row,
                             [row, e] { closeSheet<ChosenDoc>(row, e); });
            rows->addWidget(row);
        }
        rows->addStretch(1);
        scroll->setWidget(list);
        layout->addWidget(scroll, 1);
        return view;
    };
    std::optional<ChosenDoc> picked =
        co_await showSheet<ChosenDoc>(this, builder, {.isScrollControlled = true});
    if (!self) co_return std::nullopt;
    co_return picked;
}

QCoro::Task<> ProposalPage::pickFinalDoc() {
    QPointer<ProposalPage> self(this);
    std::optional<ChosenDoc> picked =
        co_await pickGroupDoc(QStringLiteral("Documentul votului final"));
    if (!self || !picked) co_return;
    // The choice is shown at once, and the earlier final document is dropped so that its note does
    // not stand beside the new name. chooseDoc then loads the new one; if that fails, the name
    // stays and the bar shows the error.
    m_draft->chosenDoc = *picked;
    m_draft->finalDoc.reset();
    changed();
    co_await chooseDoc(picked->id);
}

QCoro::Task<> ProposalPage::attachDoc() {
    QPointer<ProposalPage> self(this);
    std::optional<ChosenDoc> picked =
        co_await pickGroupDoc(QStringLiteral("Atașează din Documente"));
    if (!self || !picked) co_return;
    // Only the id and name are kept; unlike the document for the final vote, an attached one is
    // not loaded here.
    m_draft->attach(AttachedDoc{picked->id, picked->name});
    changed();
}

QCoro::Task<> ProposalPage::addFiles() {
    QPointer<ProposalPage> self(this);
    std::vector<PickedFile> picked;
    try {
        picked = co_await pickProposalFiles(this);
    } catch (...) {
        co_return; // an unreadable file adds nothing
    }
    // The picker returns after an await, so both checks are needed: the page may be gone, or a
    // send may be reading the file list, which must then stay as it is.
    if (!self || m_sending) co_return;
    m_draft->addFiles(std::move(picked));
    changed();
}

// For changes that can affect which sections exist or what they were built from. Handlers of typed
// text call syncBar instead, since the control already shows the text and only the missing-field
// note can differ.
void ProposalPage::changed() {
    rebuild();
}

// A comparable snapshot of the group's domains: U+001F between the code, label and name of one
// domain, U+001E between domains. An unknown group and one without a list both give an empty
// string, so going from one to the other does not rebuild.
QString ProposalPage::domeniiShown() const {
    QStringList codes;
    if (const auto view = m_services.groups.byId(m_draft->groupId))
        for (const DomCod& c : view->group.domenii.value_or(std::vector<DomCod>{}))
            codes << c.cod + QChar(0x1f) + c.eticheta + QChar(0x1f) + c.nume;
    return codes.join(QChar(0x1e));
}

void ProposalPage::rebuild() {
    // Sections whose choices stayed keep their widgets, and with them what
    // the member typed; one made again gives the focus back by name.
    keepingFocus(m_scroll, [this] {
        // Stored before showBody, because inputsKey reads it. The other way round, the event
        // section would be keyed with the domains of the previous render and miss the change.
        m_shownDomenii = domeniiShown();
        showBody();
    });
    syncBar();
}

void ProposalPage::syncBar() {
    // Empty means nothing is missing. The text serves both as the note and as the condition for
    // sending, so the two cannot disagree.
    const QString gap = m_draft->missing();
    // An error wins over the missing-field note. One label serves both, so its object name and
    // colour are set on each switch; code that looks it up by name finds it only under its current
    // state.
    if (m_error) {
        m_note->setObjectName(QStringLiteral("prop-error"));
        m_note->setText(*m_error);
        QPalette pal = m_note->palette();
        pal.setColor(QPalette::WindowText, Palette::of(Palette::red));
        m_note->setPalette(pal);
        m_note->show();
    } else if (!gap.isEmpty()) {
        m_note->setObjectName(QStringLiteral("prop-missing"));
        m_note->setText(gap);
        QPalette pal = m_note->palette();
        pal.setColor(QPalette::WindowText, Palette::of(kAmber));
        m_note->setPalette(pal);
        m_note->show();
    } else {
        m_note->hide();
    }
    // While sending, nothing the send reads can change.
    m_scroll->widget()->setEnabled(!m_sending);
    m_cancel->setEnabled(!m_sending);
    m_send->setBusy(m_sending);
    // An empty handler means the button has nothing to run. It depends only on sending and on
    // missing fields, so after a failed send the member can press again while the error is still
    // shown.
    m_send->setOnPressed(m_sending || !gap.isEmpty() ? std::function<void()>()
                                                     : [this] { send(); });
}

// Lists the sections in the order they appear. Each part has a key, a builder run when the key is
// new, and for choosers an updater that sets the current choice on the widget that is kept.
// Anything a builder reads must be covered by its key or its updater, or the screen falls behind
// the draft.
void ProposalPage::showBody() {
    const ProposalDraft& d = *m_draft;
    const QString kind = d.kind ? enumText(*d.kind) : QStringLiteral("-");
    const QString sub = textOf(d.sub);
    const QString defs = jsonOf(d.defs);
    const QString used = textOf(d.usedOptional);
    const bool sup = d.atSupergroup();
    std::vector<KeyedRows::Part> parts;
    if (d.standard()) {
        // The proposal's number is in the key, so when a send reserves one and then fails, the
        // rebuild after the failure shows it in the header.
        parts.push_back({keyOf({QStringLiteral("header"), kind, sub, textOf(d.proposalId)}),
                         [this] { return buildHeader(); }});
    } else {
        // The chosen kind is deliberately not in the key. Picking one runs changed() from inside
        // this box's own signal, and the updater moves the index without replacing the box that is
        // still emitting.
        parts.push_back({keyOf({QStringLiteral("kinds"), textOf(sup)}),
                         [this] { return buildKinds(); },
                         [this](QWidget* w) {
                             choose(w, m_draft->kind ? QVariant(int(*m_draft->kind)) : QVariant());
                         }});
        QStringList offered;
        // The offered list is in the key because it depends on the group's detail: when that
        // arrives and adds or removes a sub-kind, the box has to be filled again. The chosen one
        // is again left to the updater.
        for (const auto& c : subkindsOffered(d.kind, d.detail))
            offered << c.subkind + QLatin1Char('=') + c.label;
        parts.push_back({keyOf({QStringLiteral("subs"), kind, offered.join(QChar(0x1e))}),
                         [this] { return buildSubs(); },
                         [this](QWidget* w) {
                             choose(w, m_draft->sub ? QVariant(*m_draft->sub) : QVariant());
                             if (auto* box = w->findChild<QComboBox*>())
                                 box->setEnabled(m_draft->kind.has_value());
                         }});
    }
    // A single level leaves nothing to choose; loadLevels has then set index 0. Other kinds do not
    // show the level at all.
    if (d.levels.size() > 1 && (d.kind == ProposalKind::document || d.kind == ProposalKind::event))
        parts.push_back({keyOf({QStringLiteral("level"), jsonOf(d.levels)}),
                         [this] { return buildLevel(); },
                         [this](QWidget* w) {
                             if (auto* box = w->findChild<QComboBox*>())
                                 box->setCurrentIndex(m_draft->levelIndex);
                         }});
    // Everything below depends on the sub-kind, so until one is chosen only the choosers are on
    // the page.
    if (d.sub) {
        const bool split = *d.sub == QLatin1String("split");
        parts.push_back({keyOf({QStringLiteral("secret"), textOf(d.secret())}),
                         [this] { return buildSecret(); }});
        parts.push_back({inputsKey(), [this] { return orHidden(buildInputs()); }});
        // Events have a title in both forms, other kinds only in the free form. A split asks just
        // for the new group's name, so it gets no title, extras or vote settings.
        if (d.kind == ProposalKind::event || (!d.standard() && !split))
            parts.push_back({keyOf({QStringLiteral("title"), textOf(d.kind == ProposalKind::event),
                                    defs, used}),
                             [this] { return buildTitle(); }});
        if (d.standard()) {
            QStringList files;
            // The upload id is part of each entry. When a send fails after uploading cv.pdf, its
            // entry goes from "cv.pdf=" to "cv.pdf=" plus the id, and the section is remade from
            // the updated file.
            for (const PickedFile& f : d.files)
                files << f.name + QLatin1Char('=') + (f.uploaded ? f.uploaded->id : QString());
            parts.push_back({keyOf({QStringLiteral("fields"), defs, used, textOf(bool(m_stdFlags)),
                                    files.join(QChar(0x1e)), QString::number(d.fileMax()),
                                    QString::number(d.fileReq())}),
                             [this] { return buildStandardFields(); }});
        } else if (!split) {
            QStringList attached;
            for (const AttachedDoc& a : d.attached)
                attached << a.id + QLatin1Char('=') + a.name;
            parts.push_back({keyOf({QStringLiteral("extras"), attached.join(QChar(0x1e))}),
                             [this] { return buildFreeExtras(); }});
        }
        // The form needs the parameters service and is left out without it. Its key holds the two
        // facts it is built with, so changing either of them starts a new form on the same vote
        // settings of the draft.
        if (!split && m_services.params)
            parts.push_back({keyOf({QStringLiteral("vote"),
                                    textOf(d.kind == ProposalKind::externalRole), textOf(sup)}),
                             [this] {
                                 const ProposalDraft& now = *m_draft;
                                 return new VoteSettingsForm(m_draft->vote, *m_services.params,
                                                             now.kind == ProposalKind::externalRole,
                                                             now.atSupergroup(),
                                                             [this] { syncBar(); });
                             }});
    }
    m_rows->show(parts);
}

// Has to name everything buildInputs puts into the widgets for the current choice; a value added
// there and forgotten here would stay stale on screen. Typed text (names, place, link) is left out
// on purpose, as it would remake the field being typed in at the next render. The picked person
// and target are left out too, because their own boxes already show them.
QString ProposalPage::inputsKey() const {
    const ProposalDraft& d = *m_draft;
    const QString sub = d.sub.value_or(QString());
    QStringList key{QStringLiteral("inputs"),
                    sub,
                    d.kind ? enumText(*d.kind) : QStringLiteral("-"),
                    textOf(d.standard()),
                    jsonOf(d.defs),
                    textOf(d.usedOptional),
                    textOf(bool(m_stdFlags))};
    if (sub == QLatin1String("split")) {
        key << jsonOf(d.split);
    } else if (sub == QLatin1String("memberExclude") || sub == QLatin1String("leaderNew")) {
        key << jsonOf(d.pickable(sub == QLatin1String("leaderNew")));
    } else if (sub == QLatin1String("gogJoin")) {
        key << jsonOf(d.candidates);
    } else if (d.kind == ProposalKind::event) {
        // These values come back through callbacks that call changed(), so a new mode, date or
        // place remakes the event inputs with it. The domains come from the snapshot taken at the
        // start of this rebuild.
        key << d.eventMode << d.eventFormat << textOf(d.start) << textOf(d.end) << jsonOf(d.place)
            << textOf(d.cod) << m_shownDomenii;
    } else if (d.kind == ProposalKind::document) {
        // The members are compared in full, since the section offers them for picking. The final
        // document counts through its note alone, the only part of it that the inputs show.
        key << textOf(d.cod)
            << (d.chosenDoc ? d.chosenDoc->id + QLatin1Char('=') + d.chosenDoc->name +
                                  QLatin1Char('=') + d.chosenDoc->path
                            : QStringLiteral("-"))
            << (d.finalDoc ? d.finalDoc->note() : QStringLiteral("-"))
            << (d.topic ? d.topic->name : QStringLiteral("-"))
            << (d.project ? d.project->name : QStringLiteral("-"))
            << (d.detail ? jsonOf(d.detail->members) + QLatin1Char('|') +
                               textOf(d.detail->myRole == MemberRole::leader)
                         : QStringLiteral("-"))
            << textOf(d.drafters) << textOf(d.validators) << textOf(d.mustValidate)
            << d.docVoteMode;
    }
    return keyOf(key);
}

QWidget* ProposalPage::buildHeader() {
    const ProposalDraft& d = *m_draft;
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("prop-header"));
    card->setStyleSheet(QStringLiteral(
        "#prop-header { background: white; border: 1px solid #E2E5EA; border-radius: 12px; }"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 12, 14, 12);
    // A kind and sub-kind without a category title leave this line empty instead of failing.
    auto* heading = line(categoryTitle(categoryOf(d.kind, d.sub)).value_or(QString()),
                         QStringLiteral("prop-category"), Palette::muted);
    heading->setFont(kitFont(-1));
    layout->addWidget(heading);
    auto* type = new QLabel(subkindLabel(d.sub));
    type->setObjectName(QStringLiteral("prop-type"));
    type->setWordWrap(true);
    type->setFont(kitFont(5, QFont::Bold));
    layout->addWidget(type);
    // The number is reserved by the first send, not by opening the page.
    auto* number = line(QStringLiteral("Numărul: ") +
                            d.proposalId.value_or(QStringLiteral("se dă la trimitere")),
                        QStringLiteral("prop-id"), Palette::muted);
    number->setFont(kitFont(-1));
    layout->addWidget(number);
    return card;
}

QWidget* ProposalPage::buildKinds() {
    const ProposalDraft& d = *m_draft;
    const bool sup = d.atSupergroup();
    auto* kinds = combo(QStringLiteral("prop-kind-") +
                        (sup ? QStringLiteral("true") : QStringLiteral("false")));
    for (const ProposalKind k : kindsOffered(sup))
        kinds->addItem(kindLabel(k), int(k));
    kinds->setCurrentIndex(d.kind ? kinds->findData(int(*d.kind)) : -1);
    // activated is emitted for the member's picks only, not when choose() sets the index, so a
    // render does not count as a pick.
    connect(kinds, &QComboBox::activated, this, [this, kinds](int i) {
        if (i < 0) return;
        // The kind is stored in the item as an int and cast back here. The updater in showBody
        // looks it up as an int as well; the two have to stay the same type for findData to match.
        m_draft->pickKind(ProposalKind(kinds->itemData(i).toInt()));
        changed();
    });
    return labelled(QStringLiteral("Tipul"), kinds);
}

QWidget* ProposalPage::buildSubs() {
    const ProposalDraft& d = *m_draft;
    auto* subs =
        combo(QStringLiteral("prop-sub-") + (d.kind ? enumText(*d.kind) : QStringLiteral("null")));
    for (const auto& c : subkindsOffered(d.kind, d.detail))
        subs->addItem(c.label, c.subkind);
    subs->setCurrentIndex(d.sub ? subs->findData(*d.sub) : -1);
    subs->setEnabled(d.kind.has_value());
    connect(subs, &QComboBox::activated, this, [this, subs](int i) {
        if (i < 0) return;
        // pickSub can re-render and replace this box if its list changed, so it is used afterwards
        // only if it still exists.
        QPointer<QComboBox> box(subs);
        pickSub(subs->itemData(i).toString());
        // "gog" leaves the chosen sub-kind: show it again.
        if (box && m_draft->sub) box->setCurrentIndex(box->findData(*m_draft->sub));
    });
    return labelled(QStringLiteral("Subtipul"), subs);
}

QWidget* ProposalPage::buildLevel() {
    const ProposalDraft& d = *m_draft;
    auto* levels = combo(QStringLiteral("prop-level"));
    // An own item model is used because single rows have to be disabled. It is a child of the
    // combo box and is freed with it.
    auto* model = new QStandardItemModel(levels);
    for (const auto& l : d.levels) {
        // An inactive level stays visible with its reason: "Zona" without a note reads "Zona ·
        // inactiv", with the note "din mai" it reads "Zona · din mai".
        auto* item = new QStandardItem(l.activ ? l.eticheta
                                               : l.eticheta + QStringLiteral(" · ") +
                                                     l.nota.value_or(QStringLiteral("inactiv")));
        if (!l.activ) {
            // Clearing both flags keeps the row from being picked by mouse or keyboard, so the
            // handler below does not get the index of an inactive level.
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            item->setForeground(Palette::of(Palette::muted));
        } else {
            item->setForeground(Palette::of(Palette::text));
        }
        model->appendRow(item);
    }
    levels->setModel(model);
    levels->setCurrentIndex(d.levelIndex);
    connect(levels, &QComboBox::activated, this, [this](int i) {
        m_draft->levelIndex = std::max(0, i);
        changed();
    });
    return labelled(QStringLiteral("Nivelul"), levels);
}

QWidget* ProposalPage::buildSecret() {
    // Secrecy follows from the draft's choices, and it is the only value in this section's key, so
    // the switch and its explanation always change together.
    const bool secret = m_draft->secret();
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* sw = new QCheckBox(QStringLiteral("Vot secret"));
    sw->setObjectName(QStringLiteral("prop-secret"));
    sw->setChecked(secret);
    // The rule is shown only: the proposer cannot change it.
    sw->setEnabled(false);
    layout->addWidget(sw);
    layout->addWidget(line(secret ? QStringLiteral("Votul e despre o persoană: e secret")
                                  : QStringLiteral("Vot deschis: se vede cine ce a votat"),
                           QStringLiteral("prop-secret-note"), Palette::muted));
    return box;
}

// Makes the inputs specific to the chosen sub-kind or kind, and returns null when there are none.
// The sub-kind is tested before the kind, so the order of the branches matters, and inputsKey has
// to cover whatever each of them reads.
QWidget* ProposalPage::buildInputs() {
    ProposalDraft& d = *m_draft;
    const QString sub = d.sub.value_or(QString());
    const FieldFlags f = flags();
    if (sub == QLatin1String("split")) {
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* name = textInput(QStringLiteral("prop-split-name"), d.splitName);
        // textEdited reports typing only, not text set in code. The draft takes each keystroke, so
        // a remade section starts with the same text.
        connect(name, &QLineEdit::textEdited, this, [this](const QString& t) {
            m_draft->splitName = t;
            syncBar();
        });
        layout->addWidget(labelled(QStringLiteral("Numele grupului nou"), name));
        // Nothing is shown while the answer is still loading. A refusal with a missing or blank
        // reason gets the general text, so the red line is never empty.
        if (d.split && !d.split->allowed)
            layout->addWidget(line(d.split->reason && !d.split->reason->trimmed().isEmpty()
                                       ? *d.split->reason
                                       : QStringLiteral("Acum nu poți porni un grup nou"),
                                   QStringLiteral("prop-split-refused"), Palette::red));
        return box;
    }
    // In the standard form a new member is described by the loaded fields, so this single line
    // belongs to the free form alone.
    if (sub == QLatin1String("memberNew") && !d.standard()) {
        auto* person = textInput(QStringLiteral("prop-person"), d.person);
        connect(person, &QLineEdit::textEdited, this, [this](const QString& t) {
            m_draft->person = t;
            syncBar();
        });
        return labelled(QStringLiteral("Numele sau emailul omului"), person);
    }
    if (sub == QLatin1String("memberExclude") || sub == QLatin1String("leaderNew")) {
        // One branch serves both choices: the flag picks the list of people and the label, and the
        // sub-kind in the object name keeps the two boxes apart.
        const bool leader = sub == QLatin1String("leaderNew");
        auto* people = combo(QStringLiteral("prop-member-") + sub);
        for (const auto& m : d.pickable(leader))
            people->addItem(m.user.name, m.user.uid);
        people->setCurrentIndex(d.chosenPerson ? people->findData(*d.chosenPerson) : -1);
        connect(people, &QComboBox::activated, this, [this, people](int i) {
            if (i < 0) return;
            m_draft->chosenPerson = people->itemData(i).toString();
            syncBar();
        });
        const QString fallback =
            leader ? QStringLiteral("Cine să fie liderul") : QStringLiteral("Pe cine");
        return wrapField(f, QStringLiteral("persoana"),
                         labelled(f.inner(QStringLiteral("persoana"), fallback), people));
    }
    if (sub == QLatin1String("gogJoin")) {
        auto* targets = combo(QStringLiteral("prop-target"));
        targets->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        for (const auto& c : d.candidates)
            targets->addItem(c.name, c.id);
        targets->setCurrentIndex(d.target ? targets->findData(*d.target) : -1);
        connect(targets, &QComboBox::activated, this, [this, targets](int i) {
            if (i < 0) return;
            m_draft->target = targets->itemData(i).toString();
            syncBar();
        });
        return labelled(f.label(QStringLiteral("supergrup"), QStringLiteral("La ce supergrup")),
                        targets);
    }
    if (d.kind == ProposalKind::event) {
        EventInputsProps p;
        p.subkind = sub;
        // Null for a free proposal, and for a standard one until loadStd has run. The inputs are
        // given a pointer, so the object must outlive them; that is why the page holds it instead
        // of passing the local copy made above.
        p.flags = m_stdFlags.get();
        p.mode = d.eventMode;
        // Mode, format, dates, place and domain are in the section's key, so their callbacks
        // re-render it. Place text and link, typed letter by letter, only refresh the bar.
        p.onMode = [this](const QString& m) {
            m_draft->eventMode = m;
            changed();
        };
        p.format = d.eventFormat;
        p.onFormat = [this](const QString& v) {
            m_draft->eventFormat = v;
            changed();
        };
        p.start = d.start;
        p.onStart = [this](const QDateTime& t) {
            m_draft->start = t;
            changed();
        };
        p.end = d.end;
        p.onEnd = [this](const QDateTime& t) {
            m_draft->end = t;
            changed();
        };
        p.place = d.place;
        p.placeText = d.placeText;
        p.onPlaceText = [this](const QString& t) {
            m_draft->placeText = t;
            syncBar();
        };
        p.onPlace = [this](std::optional<EvLoc> place) {
            m_draft->place = std::move(place);
            changed();
        };
        p.link = d.link;
        p.onLink = [this](const QString& t) {
            m_draft->link = t;
            syncBar();
        };
        // Read from the groups service, not from the loaded detail, because that is the source the
        // constructor watches for changes. For an unknown group the list stays empty.
        if (const auto view = m_services.groups.byId(d.groupId))
            p.domenii = view->group.domenii.value_or(std::vector<DomCod>{});
        p.cod = d.cod;
        p.onCod = [this](std::optional<QString> c) {
            m_draft->cod = std::move(c);
            changed();
        };
        return new EventInputs(std::move(p));
    }
    if (d.kind == ProposalKind::document) {
        DocInputsProps p;
        p.flags = m_stdFlags.get();
        p.subkind = sub;
        p.api = &m_services.session.api();
        p.timers = m_services.timers;
        p.cod = d.cod;
        p.onCod = [this](const QString& c) {
            m_draft->cod = c;
            changed();
        };
        p.name = d.docName;
        p.onName = [this](const QString& t) {
            m_draft->docName = t;
            syncBar();
        };
        p.doc = d.chosenDoc;
        // Starts the pick without waiting for it; the result comes back through the draft and a
        // new render.
        p.onChooseDoc = [this] { pickFinalDoc(); };
        // The note, like the topic and project names and the members below, is passed only once it
        // is there, so the inputs must work without any of them.
        if (d.finalDoc) p.finalNote = d.finalDoc->note();
        if (d.topic) p.adoptTopicName = d.topic->name;
        if (d.project) p.projectName = d.project->name;
        if (d.detail) p.members = d.detail->members;
        p.drafters = d.drafters;
        p.onDrafters = [this](QSet<QString> s) {
            m_draft->drafters = std::move(s);
            changed();
        };
        p.validators = d.validators;
        p.onValidators = [this](QSet<QString> s) {
            m_draft->validators = std::move(s);
            changed();
        };
        // Without the parameters service one person at most can be chosen.
        p.peopleMax = m_services.params
                          ? m_services.params->intOf(QStringLiteral("vote.docPeopleMax"), 1)
                          : 1;
        p.mustValidate = d.mustValidate;
        p.onMustValidate = [this](bool on) {
            m_draft->mustValidate = on;
            changed();
        };
        // False until the detail has loaded, so leader options appear only once the role is known.
        p.leader = d.detail && d.detail->myRole == MemberRole::leader;
        p.voteMode = d.docVoteMode;
        p.onVoteMode = [this](const QString& m) {
            m_draft->docVoteMode = m;
            changed();
        };
        return new DocInputs(std::move(p));
    }
    // Not an error: the sub-kind has no inputs of its own, and showBody puts a hidden widget in
    // this place so that the section still has one.
    return nullptr;
}

QWidget* ProposalPage::buildTitle() {
    const ProposalDraft& d = *m_draft;
    const FieldFlags f = flags();
    // The fallback label depends on whether this is an event, which is why that fact is part of
    // the section's key.
    const QString fallback = d.kind == ProposalKind::event
                                 ? QStringLiteral("Numele evenimentului")
                                 : QStringLiteral("Titlul (dacă nu scrii, se pune singur)");
    auto* title = textInput(QStringLiteral("prop-title"), d.title);
    connect(title, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_draft->title = t;
        syncBar();
    });
    return wrapField(f, QStringLiteral("titlu"),
                     labelled(f.inner(QStringLiteral("titlu"), fallback), title));
}

QWidget* ProposalPage::buildStandardFields() {
    ProposalDraft& d = *m_draft;
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Before the definitions have loaded, neutral flags stand in. The section's key records
    // whether the real ones exist, so it is remade with them.
    const FieldFlags& f = m_stdFlags ? *m_stdFlags : FieldFlags::none();
    layout->addWidget(new ProposalTextFields(
        d.defs, d.fieldTexts,
        [this](const QString& name, const QString& text) {
            m_draft->fieldTexts.insert(name, text);
            syncBar();
        },
        f));
    // A limit of zero means this type takes no files, and the box is left out altogether.
    if (d.fileMax() >= 1) {
        QWidget* files = new ProposalFilesBox(
            d.files, d.fileMax(), d.fileReq(), [this] { addFiles(); },
            [this](const PickedFile& gone) {
                // The files going out stay as they are until the send ends.
                if (m_sending) return;
                auto& list = m_draft->files;
                // Files are matched by name, so every entry with the removed name goes. The upload
                // id is no use here, as a file that was not sent yet has none.
                list.erase(std::remove_if(list.begin(), list.end(),
                                          [&](const PickedFile& p) { return p.name == gone.name; }),
                           list.end());
                changed();
            });
        // With no file required the box is wrapped as an optional field under the name "fisiere";
        // with one or more required it stands bare and its heading carries the star. The switch is
        // kept in usedOptional, so it survives the remake that changed() triggers.
        if (d.fileReq() == 0) {
            const QString name = QStringLiteral("fisiere");
            files = new OptionalField(
                name, QStringLiteral("Fișiere atașate"), d.usedOptional.contains(name),
                [this, name](bool on) {
                    if (on)
                        m_draft->usedOptional.insert(name);
                    else
                        m_draft->usedOptional.remove(name);
                    changed();
                },
                files);
        }
        layout->addWidget(files);
    }
    return box;
}

QWidget* ProposalPage::buildFreeExtras() {
    const ProposalDraft& d = *m_draft;
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* desc = new QPlainTextEdit(d.description);
    desc->setObjectName(QStringLiteral("prop-desc"));
    desc->setPlaceholderText(QStringLiteral("Descriere pe scurt (opțional)"));
    growWithText(desc, 2, 8);
    // Attaching or removing a document remakes this whole section, editor included. The draft
    // follows every edit, so the new editor opens with the same text.
    connect(desc, &QPlainTextEdit::textChanged, this,
            [this, desc] { m_draft->description = desc->toPlainText(); });
    layout->addWidget(labelled(QStringLiteral("Descriere pe scurt (opțional)"), desc));
    auto* heading = new QLabel(QStringLiteral("Fișiere atașate"));
    heading->setFont(kitFont(0, QFont::Bold));
    layout->addWidget(heading);
    for (const auto& a : d.attached) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("prop-attached-") + a.id);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* clip = new QLabel;
        clip->setPixmap(Icons::pixmap(Icons::paperclip(Palette::of(Palette::text)), 16, clip));
        rowLayout->addWidget(clip);
        rowLayout->addWidget(new QLabel(a.name), 1);
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("prop-attached-remove-") + a.id);
        remove->setText(QStringLiteral("✕"));
        remove->setToolTip(QStringLiteral("Scoate"));
        // Copied because the handler outlives the loop, and the list its reference points into is
        // changed by the handler itself.
        const QString id = a.id;
        connect(remove, &QToolButton::clicked, this, [this, id] {
            auto& list = m_draft->attached;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const AttachedDoc& x) { return x.id == id; }),
                       list.end());
            changed();
        });
        rowLayout->addWidget(remove);
        layout->addWidget(row);
    }
    auto* attach = new QPushButton(Icons::folder(Palette::of(Palette::text)),
                                   QStringLiteral("Atașează din Documente"));
    attach->setObjectName(QStringLiteral("prop-attach"));
    connect(attach, &QPushButton::clicked, this, [this] { attachDoc(); });
    layout->addWidget(attach);
    return box;
}

// Runs one send at a time. The form is locked for its duration, and it is unlocked on each path
// where the page stays: failure, no result, or no page to go back to.
QCoro::Task<> ProposalPage::send() {
    // Checked again here although the bar already withholds the handler, since the draft is what
    // counts at the moment of sending.
    if (m_sending || !m_draft->ready()) co_return;
    QPointer<ProposalPage> self(this);
    // Set before the first await, so a second press finds it and returns. syncBar then disables
    // the sections and the cancel button and shows the send button as busy.
    m_sending = true;
    m_error.reset();
    syncBar();
    // A share of the draft of its own keeps it alive for the send even if the page is destroyed
    // meanwhile.
    std::shared_ptr<ProposalDraft> draft = m_draft;
    DocsApi* docs = m_services.docs ? &m_services.docs->api() : nullptr;
    std::optional<DecisionView> made;
    // The exception is kept and handled after the try block, so the check for the page and the
    // unlocking are written once for both outcomes.
    std::exception_ptr failure;
    // Named before the await: a temporary with a destructor in the awaited
    // call's arguments is destroyed twice by GCC 12 when optimising, and a
    // QPointer copy among them frees the page's guard count under it.
    std::function<bool()> alive = [self] { return !self.isNull(); };
    try {
        QCoro::Task<std::optional<DecisionView>> sending = sendProposal(
            draft, m_services.groups, m_services.session.api(), docs, std::move(alive));
        made = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    // With the page gone there is nothing left to show, neither an error nor a toast.
    if (!self) co_return;
    m_sending = false;
    if (failure) {
        // Files uploaded before the failure now show as such.
        m_error = failureText(failure);
        // A full rebuild and not just syncBar: the send may have stored upload ids or a number in
        // the draft, and both are part of section keys.
        rebuild();
        co_return;
    }
    // The send ended with neither a decision nor an exception. The form is unlocked with its
    // contents as they are, and no message is shown.
    if (!made) {
        syncBar();
        co_return;
    }
    // Shown before the pop, because the page that serves as its context may not outlast it.
    showToast(this, sentText(*made));
    if (Router* r = Router::forNavigation(this); r && r->canPop()) {
        // The new decision is handed to whoever opened this page, wrapped in std::any; the
        // receiver has to cast it back to DecisionView.
        r->pop(std::any(*made));
        co_return;
    }
    syncBar();
}

} // namespace quorvane
