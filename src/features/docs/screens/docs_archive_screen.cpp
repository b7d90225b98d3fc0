/*
 * Shows a group's archived topics as a list of tappable rows, and builds the information sheet of
 * the document tree. The screen puts up its loading state, then asks its reload queue for load();
 * the loader fetches the topics and reports to shown(), which picks between failure, empty notice
 * and rows. Returning to the screen goes through the same queue. Rows paint themselves from a
 * stored copy of their topic, so a refresh only has to refill that copy. The information sheet
 * shares no state with the screen and is built from its arguments alone.
 */
#include "docs_archive_screen.h"

#include "core/route_path.h"
#include "docs_kit.h"
#include "features/docs/doc_date.h"
#include "features/docs/docs_service.h"
#include "ui/app_context.h"
#include "ui/kit/icons.h"
#include "ui/kit/info_divider.h"
#include "ui/kit/info_line.h"
#include "ui/kit/info_para.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/theme.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace quorvane {

namespace {

// Feeds both the painted second line and the accessible description, so the two can't drift apart.
QString subtitleOf(const DocTopic& topic) {
    return QStringLiteral("modificat ultima oară: ") + docDate(topic.updatedAt);
}

} // namespace

// The first fill goes through show(), the same path a later refresh takes. The click handler reads
// m_topic at the moment of the tap, so after a refill the row opens the topic it then displays.
DocsArchiveRow::DocsArchiveRow(const DocTopic& topic, QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    show(topic);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Without a router to navigate with, the tap does nothing.
        if (Router* router = Router::forNavigation(this))
            router->push(RoutePath("/docs/topics").id(m_topic.id));
    });
}

// Refills the row in place. The name hides QWidget::show(), so making a row visible through a
// DocsArchiveRow pointer takes setVisible(true) or a QWidget pointer.
void DocsArchiveRow::show(const DocTopic& topic) {
    m_topic = topic;
    // For a topic with id 42 this is "topic-42", the same string the screen gives as the row's
    // key; keep the two in step.
    const QString key = QStringLiteral("topic-") + topic.id;
    setObjectName(key);
    // Read by screen readers and the tests: the name, then the subtitle.
    setAccessibleName(key);
    setAccessibleDescription(topic.name + QStringLiteral(", ") + subtitleOf(topic));
    setToolTip(topic.name);
    // paintEvent() reads m_topic, and changing that member doesn't schedule a repaint by itself.
    update();
}

// paintEvent() derives its text lines from the height: at 56 the name gets 56 / 2 - 6 = 22 pixels
// and the subtitle 56 / 2 - 8 = 20. A smaller height squeezes both.
QSize DocsArchiveRow::sizeHint() const {
    return {320, 56};
}

void DocsArchiveRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A one-pixel outline reaches one pixel past its rectangle on the right and bottom, so without
    // this the border would be cut off there.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(Palette::of(Palette::border));
    p.setBrush(underMouse() ? QColor(0xF5, 0xF6, 0xF8) : Palette::of(Palette::white));
    p.drawRoundedRect(r, 10, 10);

    const int iconSide = 22;
    docIcon(DocFormat::other, Palette::of(Palette::muted))
        .paint(&p, QRect(12, (height() - iconSide) / 2, iconSide, iconSide));
    const QString count = QString::number(m_topic.docs);
    QFont countFont = kitFont(0, QFont::Bold);
    const int countWidth = QFontMetrics(countFont).horizontalAdvance(count);
    const int chevron = 18;
    // The row is laid out from both ends, and the text takes what is left. At width 320 with a
    // count 20 pixels wide, right is 320 - 12 - 18 - 8 - 20 = 262 and left is 46, which leaves 262
    // - 46 - 8 = 208 for the text. A wider count shortens the text, never the chevron.
    const int right = width() - 12 - chevron - 8 - countWidth;
    const int left = 12 + iconSide + 12;

    // Drawn as plain text: the names come from other members.
    QFont titleFont = kitFont(1, QFont::DemiBold);
    p.setFont(titleFont);
    p.setPen(Palette::of(Palette::text));
    const QRect title(left, 8, right - left - 8, height() / 2 - 6);
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(titleFont).elidedText(m_topic.name, Qt::ElideRight, title.width()));
    QFont subFont = kitFont(-1);
    p.setFont(subFont);
    p.setPen(Palette::of(Palette::muted));
    const QRect sub(left, height() / 2, right - left - 8, height() / 2 - 8);
    p.drawText(sub, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(subFont).elidedText(subtitleOf(m_topic), Qt::ElideRight, sub.width()));
    p.setFont(countFont);
    p.setPen(Palette::of(Palette::text));
    p.drawText(QRect(right, 0, countWidth, height()), Qt::AlignCenter, count);
    Icons::chevronRight(Palette::of(Palette::muted))
        .paint(&p, QRect(width() - 12 - chevron, (height() - chevron) / 2, chevron, chevron));
}

// The load is requested last because shown() uses m_frame and m_rows without checking them, so
// both must exist before a result can arrive.
DocsArchiveScreen::DocsArchiveScreen(DocsService& docs, QString groupId, QWidget* parent)
    : QWidget(parent), RefreshOnReturn(this), m_docs(docs), m_groupId(std::move(groupId)),
      m_reloads([this] { return load(); }) {
    setObjectName(QStringLiteral("docs-archive-screen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScreenFrame({.scrollKey = QStringLiteral("docs-archive-scroll"),
                               .loadingKey = QStringLiteral("docs-archive-loading"),
                               .errorKey = QStringLiteral("docs-archive-error"),
                               .emptyKey = QStringLiteral("docs-archive-empty")});
    m_frame->setTopBar(new TopBar(
        {.title = QStringLiteral("Topicuri arhivate"), .showHome = true, .groupId = m_groupId}));
    m_rows = new KeyedRows(8);
    m_frame->column()->addWidget(m_rows);
    // Takes up the spare height, so a short list stays at the top.
    m_frame->column()->addStretch(1);
    layout->addWidget(m_frame);
    m_frame->showLoading();
    m_reloads.now();
}

// Doesn't switch back to the loading state, so this class leaves the earlier rows in place until
// shown() runs again.
void DocsArchiveScreen::refreshOnReturn() {
    m_reloads.now();
}

// The result doesn't come back through the task: the loader keeps it in its value or error and
// calls shown(). The call owns a copy of the group id but only refers to the API object, so the
// service must outlive the load.
QCoro::Task<> DocsArchiveScreen::load() {
    DocsApi& api = m_docs.api();
    // A local, not a temporary of the awaited call (GCC 12 destroys a
    // capturing temporary there twice).
    ScreenLoader<DocTopics>::Call call = [&api, groupId = m_groupId]() {
        return api.archived(groupId);
    };
    co_await m_loader.load(std::move(call));
}

// A value takes precedence: when the loader holds both a value and an error, the topics are drawn.
// With neither, the frame stays as it was.
void DocsArchiveScreen::shown() {
    if (!m_loader.value) {
        if (m_loader.error) m_frame->showFailure(*m_loader.error);
        return;
    }
    const std::vector<DocTopic>& topics = m_loader.value->topics;
    if (topics.empty()) {
        // Clears the list too, so rows from an earlier load don't linger behind the empty notice.
        m_rows->show(std::vector<KeyedRows::Part>{});
        m_frame->showEmpty(QStringLiteral("Niciun topic arhivat."));
        return;
    }
    // The cast in update relies on make being the only source of widgets for this list.
    m_rows->show(
        topics, KeyedRows::Spec<DocTopic>{
                    .key = [](const DocTopic& t) { return QStringLiteral("topic-") + t.id; },
                    .make = [](const DocTopic& t) { return new DocsArchiveRow(t); },
                    .update = [](QWidget* w,
                                 const DocTopic& t) { static_cast<DocsArchiveRow*>(w)->show(t); }});
    m_frame->showContent();
}

// The help paragraphs are fixed; the lines after the divider depend on the arguments. A group "AB"
// and a member code "7" give "AB-7".
QList<InfoView> docsTreeInfo(const DocGroup& group, const std::optional<DocsCopyResult>& summary) {
    QList<InfoView> out{
        InfoPara::view(QStringLiteral("Arborele"),
                       QStringLiteral("Folderele gri sunt codurile CAEN: domeniile de activitate, "
                                      "aceleași pentru toată lumea. Numărul din dreapta spune câte "
                                      "documente sunt sub folder. O apăsare selectează rândul; "
                                      "dublă apăsare intră în el.")),
        InfoPara::view(
            QStringLiteral("Extensii CAEN"),
            QStringLiteral("Subfoldere ale grupului sub un cod CAEN de pe nivelul cel mai de jos "
                           "(de exemplu 0146a, 0146b), când codul oficial e prea larg. Sunt "
                           "aceleași pentru toți membrii grupului. Le face, le redenumește și le "
                           "șterge numai șeful grupului. La supergrup vor fi comune tuturor "
                           "grupurilor din el (încă nu există).")),
        InfoPara::view(
            QStringLiteral("Proiecte"),
            QStringLiteral(
                "Foldere ale grupului, pe nivelul cel mai de jos al arborelui sau într-un "
                "alt proiect: adună topicurile unei lucrări (de exemplu „Ferma”, iar în "
                "el „Hala 1”). Le face șeful grupului.")),
        InfoPara::view(
            QStringLiteral("Topicuri"),
            QStringLiteral("Aici stau documentele. Topicul grupului îl face șeful și îl văd toți "
                           "membrii. Topicul meu (privat) îl face oricine și îl vede numai el; "
                           "propus grupului, devine topic al grupului dacă votează „Da” jumătate "
                           "plus unu din membri. Topicurile supergrupului (puse la nivel de "
                           "supergrup și aprobate întâi de toți) încă nu există.")),
        InfoPara::view(
            QStringLiteral("Butoanele gri"),
            QStringLiteral("Nu se pot folosi în locul în care ești. Extensia, proiectul și topicul "
                           "nou se fac pe nivelul cel mai de jos al arborelui (proiectul și "
                           "topicul, și într-un proiect). Redenumește, Șterge, Taie și Copiază "
                           "lucrează pe rândul selectat. Butoanele de extensie și de proiect le "
                           "are numai șeful.")),
        InfoDivider::view(QStringLiteral("Datele grupului")),
        InfoLine::view(QStringLiteral("Grupul"), group.code),
        InfoLine::view(QStringLiteral("Codul meu"), group.code + '-' + group.me.code,
                       QStringLiteral("docs-me")),
    };
    // A leader who is also a validator reads "șef, validator"; a member with no role gets no line
    // at all.
    QStringList roles;
    if (group.me.leader) roles << QStringLiteral("șef");
    if (group.me.creator) roles << QStringLiteral("creator");
    if (group.me.validator) roles << QStringLiteral("validator");
    if (!roles.isEmpty())
        out << InfoLine::view(QStringLiteral("Rolurile mele"), roles.join(QStringLiteral(", ")));
    // The used space is in bytes and goes through sizeLabel(), while the quota is already in
    // megabytes and is printed as it is.
    out << InfoLine::view(QStringLiteral("Spațiu"),
                          sizeLabel(group.usedBytes) + QStringLiteral(" din ") +
                              QString::number(group.quotaMb) + QStringLiteral(" MB"));
    // Without a copy result the line is left out, not shown as zero. With 3 kept of 10 it begins
    // "3 din 10 documente".
    if (summary)
        out << InfoLine::view(QStringLiteral("Pe acest aparat"),
                              QStringLiteral("%1 din %2 documente (%3)")
                                  .arg(summary->kept)
                                  .arg(summary->total)
                                  .arg(sizeLabel(summary->bytes)),
                              QStringLiteral("docs-on-device"));
    return out;
}

// The id in the path is the group's.
void registerDocsArchiveRoute(Router& router) {
    router.setScreen(QStringLiteral("/groups/:id/docs/archive"),
                     [](const RouteMatch& m) -> QWidget* {
                         DocsService* docs = m.context().docs;
                         // The screen holds the service by reference, so it can't be built without
                         // one.
                         if (!docs) return nullptr;
                         return new DocsArchiveScreen(*docs, m.param("id"));
                     });
}

} // namespace quorvane
