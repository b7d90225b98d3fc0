/*
 * Shows one level of the document tree as a page, and pushes deeper levels or a document's reader
 * on top of it. A load brings the level and folds its texts into an index; shown() then builds the
 * complete list of rows from the level, the query and the show-all flag and hands it to KeyedRows,
 * which matches rows by key. Typing or ticking the box sends no request: both just run shown()
 * again over what is loaded. The constructor has to create the bar and the rows before its first
 * shown(), since that uses both.
 */
#include "domenii_docs_screen.h"

#include "docs_editor_screen.h"
#include "docs_kit.h"
#include "features/docs/doc_date.h"
#include "features/docs/doc_routes.h"
#include "features/docs/docs_service.h"
#include "features/domenii/screens/domenii_screen.h"
#include "features/geo/screens/geo_row.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/load_state.h"
#include "ui/kit/phone_body.h"
#include "ui/kit/theme.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/page_history.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Text that comes from the server goes through here, so it is set as plain text: left to itself,
// QLabel guesses the format and would render a name containing tags as markup.
QLabel* plainLabel(const QString& text, QRgb rgb, int delta = 0,
                   QFont::Weight weight = QFont::Normal) {
    auto* l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    // Presses fall through to the widget below, which lets a row made of labels act as one button.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setFont(kitFont(delta, weight));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Palette::of(rgb));
    l->setPalette(pal);
    return l;
}

// A line of the column whose text follows the level.
KeyedRows::Part line(const QString& key, const QString& text, QRgb rgb, int delta = 0,
                     QFont::Weight weight = QFont::Normal) {
    // The label is made empty and gets its text only from the update function, which therefore has
    // to run for a new widget as well as for a kept one. The key doubles as the object name.
    return {key,
            [key, rgb, delta, weight] {
                QLabel* l = plainLabel(QString(), rgb, delta, weight);
                l->setObjectName(key);
                return l;
            },
            [text](QWidget* w) { static_cast<QLabel*>(w)->setText(text); }};
}

// Gives two lines: group G, place W, code 6201 and version 3 become "G · W" and "CAEN 6201 ·
// versiunea 3". The date is added to the second line only when docDate has a text for it, so no
// separator is left hanging at the end.
QString detailsOf(const DocDomainDoc& d) {
    QString out = d.groupName + QStringLiteral(" · ") + d.where + QLatin1Char('\n') +
                  QStringLiteral("CAEN ") + d.caen + QStringLiteral(" · versiunea ") +
                  QString::number(d.version);
    const QString date = docDate(d.updatedAt);
    if (!date.isEmpty()) out += QStringLiteral(" · ") + date;
    return out;
}

// Drawn once per format: a level may list many rows of the same few formats.
QPixmap formatPixmap(DocFormat format) {
    // Keyed by the format alone, so size and colour must depend on nothing else. It is filled on
    // first use rather than at program start, because a QPixmap needs the application object to
    // exist.
    static QHash<int, QPixmap> drawn;
    auto it = drawn.find(int(format));
    if (it == drawn.end())
        it = drawn.insert(int(format), docIcon(format, docFormatColor(format)).pixmap(22, 22));
    return *it;
}

QPixmap chevronPixmap() {
    // Drawn by the first row and shared by the later ones; copies of a QPixmap share their pixels.
    static const QPixmap drawn = Icons::chevronRight(Palette::of(Palette::muted)).pixmap(18, 18);
    return drawn;
}

} // namespace

// Builds an empty row that set() fills. The icon, both texts and the chevron let the mouse
// through, so hover, press and click all land on the button itself.
DomeniiDocRow::DomeniiDocRow(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 10, 10);
    row->setSpacing(12);
    m_icon = new QLabel;
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_name = plainLabel(QString(), Palette::text, 0, QFont::Bold);
    texts->addWidget(m_name);
    m_details = plainLabel(QString(), Palette::muted, -1);
    texts->addWidget(m_details);
    row->addLayout(texts, 1);
    auto* chevron = new QLabel;
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    chevron->setPixmap(chevronPixmap());
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Runs a copy: the tap may lead to a set() that replaces m_onTap, and that would destroy
        // the captures of a callback still running.
        if (auto tap = m_onTap) tap();
    });
}

void DomeniiDocRow::set(const DocDomainDoc& doc, std::function<void()> onTap) {
    // Stored before the early return, so an unchanged document still gets the callback of the
    // newest show.
    m_onTap = std::move(onTap);
    // A reload mostly brings the same document: its icon is not drawn again.
    if (m_doc && *m_doc == doc) return;
    m_doc = doc;
    m_icon->setPixmap(formatPixmap(doc.format));
    m_name->setText(doc.name);
    m_details->setText(detailsOf(doc));
    // The button's own text stays empty because the labels carry it, so screen readers get the
    // name and details from here.
    setAccessibleName(doc.name);
    setAccessibleDescription(m_details->text());
}

QString DomeniiDocRow::name() const {
    return m_name->text();
}

QString DomeniiDocRow::details() const {
    return m_details->text();
}

QSize DomeniiDocRow::sizeHint() const {
    return layout()->sizeHint();
}

// QAbstractButton leaves all drawing to its subclass. The focus shows in the border and the mouse
// in the fill, so the two can be seen together.
void DomeniiDocRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Palette::of(hasFocus() ? Palette::indigo : Palette::border));
    p.setBrush(underMouse() ? QColor(0xF5, 0xF6, 0xF8) : Palette::of(Palette::white));
    // The half-pixel inset puts the one-pixel outline on pixel centres and inside the widget: a
    // row of 100 by 60 is outlined from 0.5, 0.5 to 99.5, 59.5.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

DomeniiDocsScreen::DomeniiDocsScreen(DocsService& docs, Timers& timers, DomeniiDocsArgs args,
                                     OfficeFrameMaker frames, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_docs(docs), m_timers(timers),
      m_args(std::move(args)), m_frames(std::move(frames)), m_reloads([this] { return load(); }) {
    setObjectName(QStringLiteral("domdoc-screen"));
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new TopBar({.title = title(), .showHome = true});
    layout->addWidget(m_bar);

    // Above the list, never rebuilt: typing keeps the focus and the caret.
    auto* searchBox = new QWidget;
    auto* searchRow = new QVBoxLayout(searchBox);
    searchRow->setContentsMargins(16, 12, 16, 4);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("domdoc-search"));
    m_search->setClearButtonEnabled(true);
    m_search->setPlaceholderText(QStringLiteral("Caută"));
    m_search->addAction(Icons::search(Palette::of(Palette::muted)), QLineEdit::LeadingPosition);
    // textChanged also fires when the text is set from code, so setQuery() must cope with being
    // called back by its own setText().
    connect(m_search, &QLineEdit::textChanged, this, &DomeniiDocsScreen::setQuery);
    searchRow->addWidget(m_search);
    layout->addWidget(searchBox);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("domdoc-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 8, 16, 24);
    bodyColumn->setSpacing(0);
    m_rows = new KeyedRows(8);
    bodyColumn->addWidget(m_rows);
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new PhoneBody({.child = column, .maxWidth = 520}), 1);
    // There is no level yet, so this puts up the loading row before the first request starts.
    shown();
    m_reloads.now();
}

DomeniiDocsScreen::~DomeniiDocsScreen() = default;

// The node this page stands for, the last one on the path from the root. Empty before the first
// load and for a level with an empty path, which the page treats as the root.
std::optional<CaenNode> DomeniiDocsScreen::current() const {
    if (!level() || level()->path.empty()) return std::nullopt;
    return level()->path.back();
}

// The loaded node wins over the title given by the opener, and the general text comes last. A
// child page gets its parent's title argument, so it shows that one until its own level arrives.
QString DomeniiDocsScreen::title() const {
    if (auto node = current()) return domCodText(node->code, node->label);
    if (m_args.title) return *m_args.title;
    return QStringLiteral("Documente pe domenii de activitate");
}

void DomeniiDocsScreen::setQuery(const QString& text) {
    // Ends the echo from the field. A call with "abc" from code stores it, then setText() fires
    // textChanged and calls this again with "abc", which is equal and returns, so shown() runs
    // once. m_query must therefore be set before the field.
    if (text == m_query) return;
    m_query = text;
    if (m_search->text() != text) m_search->setText(text);
    shown();
}

void DomeniiDocsScreen::setShowAll(bool on) {
    if (on == m_showAll) return;
    m_showAll = on;
    shown();
}

// The request owns copies of the code and the groups, so it reads nothing from the page while it
// waits.
QCoro::Task<> DomeniiDocsScreen::load() {
    DocsApi& api = m_docs.api();
    // A local, not a temporary of the awaited call (GCC 12 destroys a
    // capturing temporary there twice).
    ScreenLoader<DocDomainLevel>::Call call = [&api, code = m_args.code, groups = m_args.groups]() {
        return api.domains(code, groups);
    };
    // Only the newest load gets here: its texts are folded once, for every
    // keystroke until the next load.
    ScreenLoader<DocDomainLevel>::Accept fold = [this](DocDomainLevel& fresh) {
        // The index answers with positions in the level's lists, so it is rebuilt in the same step
        // that accepts the level. An index from another load would point at the wrong rows or past
        // the end.
        m_index = DomainDocsIndex(fresh);
        return true;
    };
    co_await m_loader.load(std::move(call), std::move(fold));
}

// The group filter and the title go down with the user, while the query and the show-all flag do
// not: the child page starts with an empty search and the box cleared.
void DomeniiDocsScreen::openChild(const CaenNode& child) {
    pushPage(this,
             new DomeniiDocsScreen(
                 m_docs, m_timers,
                 {.code = child.code, .groups = m_args.groups, .title = m_args.title}, m_frames));
}

void DomeniiDocsScreen::read(const DocDomainDoc& doc) {
    // A format the editor cannot open is answered with a toast and the page stays where it is.
    if (!opensInEditor(doc.format)) {
        showToast(this, QStringLiteral("Fișierul „") + doc.name +
                            QStringLiteral("” nu se deschide în aplicație."));
        return;
    }
    pushPage(this, new DocsEditorScreen(m_docs, m_timers,
                                        {.id = doc.id, .version = std::nullopt, .domain = true},
                                        m_frames));
}

// Works out the whole list anew on each call and keeps nothing between calls, so a new kind of row
// needs only its part here, under a key that no other part uses.
void DomeniiDocsScreen::shown() {
    m_bar->setTitle(title());
    std::vector<KeyedRows::Part> parts;
    // The error text has a place only while there is no level. Once one is loaded, a later error
    // is not shown here and the level stays on the page.
    if (!level()) {
        if (error())
            parts.push_back(line(QStringLiteral("domdoc-error"), *error(), Palette::red));
        else
            parts.push_back({QStringLiteral("domdoc-loading"), [] {
                                 return loadStateView(std::nullopt, QString(),
                                                      QStringLiteral("domdoc-loading"));
                             }});
        m_rows->show(parts);
        return;
    }
    const DocDomainLevel& shownLevel = *level();
    const auto node = current();
    if (node) {
        QStringList codes;
        for (const CaenNode& n : shownLevel.path)
            codes << n.code;
        // A path of J and 62 reads "J › 62", with the node's full name on the line below.
        parts.push_back(line(QStringLiteral("domdoc-legend"),
                             codes.join(QStringLiteral(" › ")) + QLatin1Char('\n') + node->name,
                             Palette::muted, -1));
    } else {
        parts.push_back(line(QStringLiteral("domdoc-legend"),
                             QStringLiteral("Documentele finale ale grupurilor (trecute prin votul "
                                            "grupului), pe codul CAEN al topicului lor. Le poate "
                                            "citi oricine are cont."),
                             Palette::muted, -1));
    }
    // The fixed key matters: the box's own signal leads back to shown(), and the same box has to
    // be kept through that update.
    parts.push_back({QStringLiteral("domdoc-all"),
                     [this] {
                         auto* box =
                             new QCheckBox(QStringLiteral("Arată și domeniile fără documente"));
                         box->setObjectName(QStringLiteral("domdoc-all"));
                         connect(box, &QCheckBox::toggled, this, &DomeniiDocsScreen::setShowAll);
                         return box;
                     },
                     [this](QWidget* w) {
                         auto* box = static_cast<QCheckBox*>(w);
                         // Setting the tick from m_showAll is not a choice of the user, so the
                         // signal that would call setShowAll() is held back.
                         const QSignalBlocker quiet(box);
                         box->setChecked(m_showAll);
                     }});

    // Gives positions in shownLevel's lists, already narrowed by the query and the flag.
    const DomainDocsMatch match = m_index.match(m_query, m_showAll);
    for (qsizetype i : match.children) {
        const CaenNode& child = shownLevel.children[size_t(i)];
        const QString key = QStringLiteral("domdoc-cod-") + child.code;
        // The callback takes its own copy of the node, because the next load replaces the level
        // that child refers to.
        GeoRow::Args row{.title = domCodText(child.code, child.label),
                         .subtitle = domDocsCount(child.docs),
                         .onTap = [this, child] { openChild(child); },
                         .key = key};
        // The prefixes keep codes and document ids apart: a code "62" and an id "62" become
        // "child:62" and "doc:62".
        parts.push_back({QStringLiteral("child:") + child.code, [row] { return new GeoRow(row); },
                         [row](QWidget* w) { static_cast<GeoRow*>(w)->set(row); }});
    }
    parts.push_back(line(QStringLiteral("domdoc-heading"),
                         node ? QStringLiteral("Documentele de pe acest domeniu")
                              : QStringLiteral("Toate documentele, cele mai noi întâi"),
                         Palette::text, 1, QFont::Bold));
    // Also reached when the search leaves no document, not only when the level has none.
    if (match.docs.empty())
        parts.push_back(line(QStringLiteral("domdoc-none"),
                             QStringLiteral("Încă nu e niciun document final aici."),
                             Palette::muted));
    for (qsizetype i : match.docs) {
        const DocDomainDoc& doc = shownLevel.docs[size_t(i)];
        const QString key = QStringLiteral("domdoc-") + doc.id;
        parts.push_back({QStringLiteral("doc:") + doc.id,
                         [key] {
                             auto* row = new DomeniiDocRow;
                             row->setObjectName(key);
                             return row;
                         },
                         [this, doc](QWidget* w) {
                             static_cast<DomeniiDocRow*>(w)->set(doc, [this, doc] { read(doc); });
                         }});
    }
    // Follows the level's own flag, whatever the search has hidden.
    if (shownLevel.more)
        parts.push_back(line(QStringLiteral("domdoc-more"),
                             QStringLiteral("Sunt mai multe: coboară pe un cod ca să le vezi pe "
                                            "toate."),
                             Palette::muted));
    m_rows->show(parts);
}

} // namespace quorvane
