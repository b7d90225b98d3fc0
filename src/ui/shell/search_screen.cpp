/*
 * Searches lives and creators as the user types, presses Enter or picks a suggestion, and shows
 * the results as keyed cards. Typing goes through a delay in onEdited(), while Enter and the chips
 * drop that delay and call search() directly. search() notes the text in m_asked, so only the
 * answer to the latest one is accepted into m_found. draw() turns m_found into parts for
 * m_results.
 */
#include "search_screen.h"

#include "core/failure.h"
#include "core/session.h"
#include "live_card.h"
#include "shell_page.h"
#include "ui/kit/bottom_nav.h"
#include "ui/kit/info_card.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/kit_timers.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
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
    // textEdited reports only the user's own edits, so the setText() of a chip doesn't start a
    // delayed search on top of its direct one.
    connect(m_field, &QLineEdit::textEdited, this, &SearchScreen::onEdited);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        // Drops the search still waiting from the last keystroke, which would otherwise ask for
        // the same text again.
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
            // Only the first word is searched: "Muzică live" puts "Muzică" in the field, and
            // "Gaming" stays whole.
            const QString word = chip.section(QLatin1Char(' '), 0, 0);
            m_debounce.reset();
            m_field->setText(word);
            search(word);
        });
        // Two chips to a row: index 2 goes to row 1, column 0, and index 3 to row 1, column 1.
        chips->addWidget(b, i / 2, i % 2);
        ++i;
    }
    column->addLayout(chips);
    // A newer answer keeps the cards of what it found again.
    m_results = new KeyedRows(10, list);
    column->addWidget(m_results);
    column->addStretch(1);
    // Comes after m_field and m_results are made, as draw() uses both; with no search yet it shows
    // the hint card.
    draw();
}

SearchScreen::~SearchScreen() = default;

void SearchScreen::onEdited(const QString& text) {
    // Each edit replaces the timer of the one before, so a search starts only after kDebounceMs
    // without typing. The text is copied, as the signal's argument doesn't last that long.
    m_debounce = timersOf(this).once(kDebounceMs, [this, text] { search(text); });
}

// The text is taken by value and copied into both callbacks, since it has to last across the
// request. An empty text is sent like any other.
QCoro::Task<> SearchScreen::search(QString text) {
    m_asked = text;
    // Named apart from the wait: g++ 12 mishandles temporaries inside co_await.
    ScreenLoader<Found>::Call call = [this, text]() -> QCoro::Task<Found> {
        Query query;
        query.emplace_back(QStringLiteral("q"), text);
        const Json reply =
            co_await m_session.api().get(QStringLiteral("/search"), std::move(query));
        if (!reply.is_object()) throw Failure(QStringLiteral("Răspuns neașteptat de la server"));
        Found found;
        // A missing or non-array list counts as no results of that kind, so the other kind is
        // still shown.
        if (const auto it = reply.find("lives"); it != reply.end() && it->is_array())
            for (const Json& item : *it)
                found.lives.push_back(LiveInfo::fromJson(item));
        if (const auto it = reply.find("creators"); it != reply.end() && it->is_array())
            for (const Json& item : *it)
                found.creators.push_back(item.is_object() ? item : Json::object());
        co_return found;
    };
    // An older text's answer that arrives late must not hide the newer one's.
    ScreenLoader<Found>::Accept newest = [this, text](Found&) { return text == m_asked; };
    // If "ga" is asked and then "gaming", m_asked is "gaming", and a late answer for "ga" fails
    // the comparison.
    co_await m_found.load(std::move(call), std::move(newest));
}

void SearchScreen::draw() {
    // After a failed search the cards are left as they were.
    if (m_found.toastFailure()) return;
    QWidget* list = m_field->parentWidget();
    const bool searched = m_found.value.has_value();
    // Before the first answer the empty m_none stands in, so the loops below need no separate
    // case.
    const Found& found = searched ? *m_found.value : m_none;
    std::vector<KeyedRows::Part> parts;
    // One card serves both "not searched yet" and "nothing found". They share the key "results",
    // so passing from one to the other needs only a new subtitle.
    if (!searched || (found.lives.empty() && found.creators.empty())) {
        const QString subtitle = searched ? QStringLiteral("Nimic gasit")
                                          : QStringLiteral("Live-uri și creatori potriviți");
        parts.push_back({QStringLiteral("results"),
                         [list, subtitle] {
                             return new InfoCard({.title = QStringLiteral("Rezultate"),
                                                  .subtitle = subtitle,
                                                  .key = QStringLiteral("search-results")},
                                                 list);
                         },
                         [subtitle](QWidget* w) {
                             // The cast relies on the widget under this key having been made by
                             // the function above, which returns an InfoCard.
                             static_cast<InfoCard*>(w)->subtitleLabel()->setText(subtitle);
                         }});
    }
    // Lives come before creators, in the order the server sent them.
    for (int i = 0; i < int(found.lives.size()); ++i)
        parts.push_back(liveCardPart(found.lives[size_t(i)], i, list));
    for (const Json& c : found.creators) {
        // Gives an empty string for a missing or non-string key. It refers to c, so it is used
        // only within this pass; the card functions below capture finished strings instead.
        const auto text = [&c](const char* key) {
            const auto it = c.find(key);
            return it != c.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                    : QString();
        };
        const auto lives = c.find("lives");
        const qint64 count = lives != c.end() ? read::clampedInteger(*lives).value_or(0) : 0;
        const QString title = text("displayName");
        const QString subtitle = QStringLiteral("@") + text("username") + QStringLiteral(" · ") +
                                 QString::number(count) + QStringLiteral(" live-uri");
        const QString key = QStringLiteral("search-creator-") + text("username");
        // The key comes from the username, not the position, so a creator found again is matched
        // wherever it now stands. "ana" with 3 lives gets "creator|search-creator-ana" and the
        // subtitle "@ana · 3 live-uri".
        parts.push_back({QStringLiteral("creator|") + key,
                         [title, subtitle, key, list] {
                             return new InfoCard({.title = title, .subtitle = subtitle, .key = key},
                                                 list);
                         },
                         [title, subtitle](QWidget* w) {
                             // Title and count may differ in a newer answer, so both labels are
                             // set again on a card that is kept.
                             auto* card = static_cast<InfoCard*>(w);
                             card->titleLabel()->setText(title);
                             card->subtitleLabel()->setText(subtitle);
                         }});
    }
    m_results->show(parts);
}

} // namespace quorvane
