#include "search_screen.h"

#include "core/failure.h"
#include "core/session.h"
#include "live_card.h"
#include "shell_page.h"
#include "ui/kit/bottom_nav.h"
#include "ui/kit/info_card.h"
#include "ui/kit/kit_timers.h"
#include "ui/kit/toast.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvane {

const QStringList& SearchScreen::suggestions() {
    static const QStringList chips = {QStringLiteral("AI România"), QStringLiteral("Gaming"),
                                      QStringLiteral("Muzică live"), QStringLiteral("Educație")};
    return chips;
}

SearchScreen::SearchScreen(Session& session, QWidget* parent)
    : QWidget(parent), m_session(session) {
    setObjectName(QStringLiteral("search"));
    QVBoxLayout* column = shellPage(this,
                                    new TopBar({.title = QStringLiteral("Search"),
                                                .onBack =
                                                    [this] {
                                                        if (Router* r = Router::forNavigation(this))
                                                            r->go(QStringLiteral("/home"));
                                                    },
                                                .showHome = true}),
                                    new BottomNav(0, 0));
    QWidget* list = column->parentWidget();
    m_field = new QLineEdit(list);
    m_field->setObjectName(QStringLiteral("search-field"));
    m_field->setPlaceholderText(QStringLiteral("Search live, creator, topic..."));
    connect(m_field, &QLineEdit::textEdited, this, &SearchScreen::onEdited);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        m_debounce.reset();
        search(m_field->text());
    });
    column->addWidget(m_field);

    auto* chips = new QGridLayout;
    int i = 0;
    for (const QString& chip : suggestions()) {
        auto* b = new QPushButton(chip, list);
        b->setObjectName(QStringLiteral("search-chip-%1").arg(i));
        b->setFixedWidth(130);
        connect(b, &QPushButton::clicked, this, [this, chip] {
            const QString word = chip.section(QLatin1Char(' '), 0, 0);
            m_debounce.reset();
            m_field->setText(word);
            search(word);
        });
        chips->addWidget(b, i / 2, i % 2);
        ++i;
    }
    column->addLayout(chips);
    m_results = new QVBoxLayout;
    m_results->setSpacing(10);
    column->addLayout(m_results);
    column->addStretch(1);
    draw();
}

SearchScreen::~SearchScreen() = default;

void SearchScreen::onEdited(const QString& text) {
    m_debounce = timersOf(this).once(kDebounceMs, [this, text] { search(text); });
}

QCoro::Task<> SearchScreen::search(QString text) {
    QPointer<SearchScreen> self(this);
    const quint64 asked = ++m_asked;
    try {
        Query query;
        query.emplace_back(QStringLiteral("q"), text);
        const Json reply =
            co_await m_session.api().get(QStringLiteral("/search"), std::move(query));
        if (!self) co_return;
        // An older text's answer that arrives late must not hide the newer one's.
        if (asked != m_asked) co_return;
        if (!reply.is_object()) throw Failure(QStringLiteral("Răspuns neașteptat de la server"));
        std::vector<LiveInfo> lives;
        if (const auto it = reply.find("lives"); it != reply.end() && it->is_array())
            for (const Json& item : *it)
                lives.push_back(LiveInfo::fromJson(item));
        std::vector<Json> creators;
        if (const auto it = reply.find("creators"); it != reply.end() && it->is_array())
            for (const Json& item : *it)
                creators.push_back(item.is_object() ? item : Json::object());
        m_searched = true;
        m_lives = std::move(lives);
        m_creators = std::move(creators);
        draw();
    } catch (const std::exception& e) {
        if (self && asked == m_asked) showToast(this, failureText(e));
    }
}

void SearchScreen::draw() {
    clearLayout(m_results);
    QWidget* list = m_field->parentWidget();
    if (!m_searched || (m_lives.empty() && m_creators.empty()))
        m_results->addWidget(
            new InfoCard({.title = QStringLiteral("Rezultate"),
                          .subtitle = m_searched ? QStringLiteral("Nimic gasit")
                                                 : QStringLiteral("Live-uri și creatori potriviți"),
                          .key = QStringLiteral("search-results")},
                         list));
    for (int i = 0; i < int(m_lives.size()); ++i)
        m_results->addWidget(makeLiveCard(m_lives[size_t(i)], i, list));
    for (const Json& c : m_creators) {
        const auto text = [&c](const char* key) {
            const auto it = c.find(key);
            return it != c.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                    : QString();
        };
        const auto lives = c.find("lives");
        const qint64 count = lives != c.end() ? read::clampedInteger(*lives).value_or(0) : 0;
        m_results->addWidget(new InfoCard(
            {.title = text("displayName"),
             .subtitle = QStringLiteral("@") + text("username") + QStringLiteral(" · ") +
                         QString::number(count) + QStringLiteral(" live-uri"),
             .key = QStringLiteral("search-creator-") + text("username")},
            list));
    }
}

} // namespace quorvane
