/*
 * Drives the domain documents screen through the router against a fake platform. A test goes to a
 * location, waits for the level or an error, then reads rows, texts and the recorded requests.
 * Coming back from a page pushed above makes the screen load again, which is how the tests cause a
 * second load. Searching, in contrast, works on the level already loaded and must send no request.
 */
#include "../groups/screens/groups_screens_fixture.h"
#include "fake_office_frame.h"
#include "features/docs/doc_routes.h"
#include "features/docs/docs_service.h"
#include "features/docs/screens/docs_editor_screen.h"
#include "features/docs/screens/docs_routes.h"
#include "features/docs/screens/domenii_docs_screen.h"
#include "features/geo/screens/geo_row.h"
#include "shown_toast.h"
#include "time_zone.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/top_bar.h"
#include "ui/router/page_history.h"

#include <QCheckBox>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// The domains sample with final documents of two groups: g1's under 0111,
// g2's under 0113, none under section C.
class DomeniiDocsTest : public GroupsScreensFixture {
protected:
    // The fixture comes first because it provides the store, router and platform used below. The
    // service and the frame maker are put in the context before the routes are registered and
    // before any screen opens.
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        ana = &signInAna();
        platform.domenii.seedSample();
        auto& d = platform.docs;
        d.addGroup("g1", "Grădina", ana->uid);
        d.addGroup("g2", "Țesătorii", "bob-uid");
        d.addTopic("g1", "t1", "Regulament", "0111");
        d.addTopic("g2", "t2", "Ateliere", "0113");
        // Half past ten in the evening UTC is already the next day in Bucharest; the date test
        // relies on this.
        d.addFile("t1", "f-pdf", "plan.pdf", "%PDF-1.4 plan", "finals").updatedAt =
            "2025-03-07T22:30:00Z";
        // A date that cannot be read: the row stays in the list, first in the expected order, and
        // shows no day.
        d.addFile("t1", "f-pptx", "prezentare.pptx", "PK slides", "finals").updatedAt = "ieri";
        d.addFile("t2", "f-docx", "cerere.docx", "PK", "finals").updatedAt = "2025-01-10T09:00:00Z";
        // Added without the "finals" argument, so it must appear in no list and no count.
        d.addFile("t1", "f-draft", "ciorna.txt", "nu e final");
        docs = std::make_unique<DocsService>(*store);
        context.docs = docs.get();
        context.officeFrames = frames.maker();
        registerDocsRoutes(*router, clock);
    }
    // The service is freed after the fixture has come down, because the context holds a plain
    // pointer to it.
    void TearDown() override {
        GroupsScreensFixture::TearDown();
        docs.reset();
    }

    // Null when the top page is some other screen, so callers check it before use.
    DomeniiDocsScreen* top() const { return qobject_cast<DomeniiDocsScreen*>(router->topScreen()); }
    // Goes to the location and waits for its first level.
    DomeniiDocsScreen* open(const QString& location) {
        router->go(location);
        DomeniiDocsScreen* s = top();
        EXPECT_NE(s, nullptr) << location.toStdString();
        if (!s) return nullptr;
        // A failed load ends the wait as well. Tests that need rows therefore still check level()
        // on the screen they get back.
        EXPECT_TRUE(waitUntil([&] { return s->level() || s->error(); }));
        flush();
        return s;
    }
    QList<fake::Request> asked() const {
        return platform.storage.node.requestsTo("GET", "/api/docs/domains");
    }
    // The query as it was sent, still percent-encoded, so "caen=" and "caen=&groups=" can be told
    // apart.
    QString lastQuery() const {
        const auto all = asked();
        return all.isEmpty() ? QString() : QString::fromUtf8(all.last().query);
    }
    // The documents listed, by id, top to bottom.
    QStringList docRows() const {
        // Row keys carry a prefix, "child:" or "doc:". Dropping the first four characters turns
        // "doc:f-pdf" into "f-pdf".
        QStringList out;
        for (const QString& k : top()->rows()->keys())
            if (k.startsWith("doc:")) out << k.mid(4);
        return out;
    }
    QString subtitle(const QString& key) const {
        auto* row = find<GeoRow>(key);
        return row ? row->subtitle() : QStringLiteral("<none>");
    }
    QString details(const QString& id) const {
        auto* row = find<DomeniiDocRow>("domdoc-" + id);
        return row ? row->details() : QStringLiteral("<none>");
    }
    QString barTitle() const { return router->topScreen()->findChild<TopBar*>()->title(); }
    // Something pushed above the screen and closed again: it loads once more.
    void returnTo(DomeniiDocsScreen* s) {
        // The number of requests is taken before leaving, and one more than that ends the wait. At
        // that point the load has been asked for but maybe not answered, so callers wait for its
        // result themselves.
        const qsizetype before = asked().size();
        pushPage(s, new QWidget);
        flush();
        router->pop();
        ASSERT_TRUE(waitUntil([&] { return asked().size() > before; }));
    }
    QString shownToast() const { return test::shownToast(router->window()); }

    fake::FakeUser* ana = nullptr;
    std::unique_ptr<DocsService> docs;
    FakeOfficeFrames frames;
};

TEST_F(DomeniiDocsTest, TitlesLegendsAndCodesWithoutDocuments) {
    DomeniiDocsScreen* s = open(domainDocsRoute());
    ASSERT_TRUE(s && s->level());
    // The root sends an empty code and no groups parameter at all, which means every group.
    EXPECT_EQ(lastQuery(), "caen=");
    EXPECT_EQ(barTitle(), "Documente pe domenii de activitate");
    EXPECT_TRUE(text("domdoc-legend").startsWith("Documentele finale ale grupurilor"));
    EXPECT_EQ(text("domdoc-heading"), "Toate documentele, cele mai noi întâi");
    // Section A counts the whole branch: two finals under 0111 and one under 0113. The draft is
    // not among them.
    EXPECT_EQ(subtitle("domdoc-cod-A"), "3 documente");
    EXPECT_EQ(find<GeoRow>("domdoc-cod-A")->title(), "A · A");
    // Newest first; the draft is no final document.
    EXPECT_EQ(docRows(), (QStringList{"f-pptx", "f-pdf", "f-docx"}));
    EXPECT_FALSE(shows("domdoc-more"));
    EXPECT_FALSE(shows("domdoc-none"));

    // Section C holds nothing: shown only while the box is ticked.
    EXPECT_FALSE(shows("domdoc-cod-C"));
    // The box changes what is shown from the loaded level; C must come in directly after A, not at
    // the end of the list.
    find<QCheckBox>("domdoc-all")->click();
    flush();
    EXPECT_EQ(subtitle("domdoc-cod-C"), "niciun document");
    EXPECT_EQ(top()->rows()->keys().indexOf("child:C"),
              top()->rows()->keys().indexOf("child:A") + 1);
    find<QCheckBox>("domdoc-all")->click();
    flush();
    EXPECT_FALSE(shows("domdoc-cod-C"));

    // A place's title; its groups (here none) narrow everything.
    open(domainDocsRoute({}, QStringList{}, QStringLiteral("Documente · Cluj")));
    EXPECT_EQ(barTitle(), "Documente · Cluj");
    EXPECT_FALSE(shows("domdoc-cod-A"));
    EXPECT_TRUE(docRows().isEmpty());
    EXPECT_EQ(text("domdoc-none"), "Încă nu e niciun document final aici.");

    // At a node its code names the screen, before any given title.
    open(domainDocsRoute("011", std::nullopt, QStringLiteral("Documente · Cluj")));
    // The given title is passed along but loses to the node's own code and label, both in the bar
    // and in title().
    EXPECT_EQ(barTitle(), "011 · 01.1");
    EXPECT_EQ(top()->title(), "011 · 01.1");
    EXPECT_EQ(text("domdoc-legend"), "A › 01 › 011\nCultivarea plantelor nepermanente");
    EXPECT_EQ(text("domdoc-heading"), "Documentele de pe acest domeniu");
    // The children of 011 split its three documents: f-pdf and f-pptx under 0111, f-docx under
    // 0113.
    EXPECT_EQ(subtitle("domdoc-cod-0111"), "2 documente");
    EXPECT_EQ(subtitle("domdoc-cod-0113"), "1 document");
}

TEST_F(DomeniiDocsTest, TheSearchNarrowsLocallyByKeyAndKeepsTheField) {
    DomeniiDocsScreen* s = open(domainDocsRoute());
    ASSERT_TRUE(s && s->level());
    // A widget reports focus only while its window is active, so without this the last check would
    // fail whatever the screen does.
    QApplication::setActiveWindow(router->window());
    const qsizetype loads = asked().size();
    // A row that stays shown is the same widget, updated in place.
    const QPointer<QWidget> docx = find("domdoc-f-docx");
    // "tesa" keeps f-docx through its group's name, Țesătorii.
    type("domdoc-search", "tesa");
    EXPECT_EQ(find("domdoc-f-docx"), docx.data());

    struct Row {
        const char* query;
        QStringList docs;
        bool codeA;
    };
    // The queries run one after another in the same field, so each starts from what the previous
    // one left. The empty one comes last and must bring everything back.
    const Row rows[] = {
        {"ŢESĂTORII", {"f-docx"}, false}, // cedilla capitals find the group's name
        {"țesătorii", {"f-docx"}, false},
        {"regulament/plan", {"f-pdf"}, false}, // where
        {"0113", {"f-docx"}, false},           // the document's code
        {"pescuit", {}, true},                 // the code's name
        {"", {"f-pptx", "f-pdf", "f-docx"}, true},
    };
    for (const Row& r : rows) {
        type("domdoc-search", QString::fromUtf8(r.query));
        EXPECT_EQ(docRows(), r.docs) << r.query;
        EXPECT_EQ(shows("domdoc-cod-A"), r.codeA) << r.query;
        // The "none" line depends on the documents alone: with "pescuit" section A is still
        // listed, yet the line shows.
        EXPECT_EQ(shows("domdoc-none"), r.docs.isEmpty()) << r.query;
    }
    // Searching asks nothing, and the field keeps the focus.
    EXPECT_EQ(asked().size(), loads);
    EXPECT_TRUE(find<QLineEdit>("domdoc-search")->hasFocus());
}

TEST_F(DomeniiDocsTest, ReadsTheOfficeFormatsFromTheDomainEndpoints) {
    DomeniiDocsScreen* s = open(domainDocsRoute());
    ASSERT_TRUE(s && s->level());
    // This format is refused with a toast and no page is pushed, so the same screen stays on top.
    tap("domdoc-f-pptx");
    EXPECT_TRUE(waitUntil(
        [&] { return shownToast() == "Fișierul „prezentare.pptx” nu se deschide în aplicație."; }));
    EXPECT_EQ(top(), s);

    // Counted after the refused tap, so the wait at the end sees just the load caused by coming
    // back from the editor.
    const qsizetype loads = asked().size();
    tap("domdoc-f-pdf");
    auto* editor = qobject_cast<DocsEditorScreen*>(router->topScreen());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitUntil([&] { return editor->file() || editor->loadError(); }));
    EXPECT_EQ(editor->file()->id, "f-pdf");
    auto& node = platform.storage.node;
    // A file opened from here must be read through the domains path; the second check makes sure
    // the ordinary file path was not asked as well.
    EXPECT_FALSE(node.requestsTo("GET", "/api/docs/domains/files/f-pdf").isEmpty());
    EXPECT_TRUE(node.requestsTo("GET", "/api/docs/files/f-pdf").isEmpty());
    // Back from the editor the level loads again.
    router->pop();
    EXPECT_TRUE(waitUntil([&] { return asked().size() > loads; }));
}

TEST_F(DomeniiDocsTest, DatesAreLocalDaysAndAnUnreadableOneIsLeftOut) {
    // Bucharest is two hours ahead of UTC in early March, so 22:30 on the 7th becomes 00:30 on the
    // 8th and the row says 08.03.2025. For f-pptx the separator before the date goes away together
    // with the date.
    ScopedTimeZone zone("Europe/Bucharest");
    open(domainDocsRoute());
    EXPECT_EQ(details("f-pdf"),
              "Grădina · Regulament/plan.pdf\nCAEN 0111 · versiunea 1 · 08.03.2025");
    EXPECT_EQ(details("f-pptx"), "Grădina · Regulament/prezentare.pptx\nCAEN 0111 · versiunea 1");
}

TEST_F(DomeniiDocsTest, PastFiftyDocumentsTheLevelSaysThereAreMore) {
    // With the three finals from SetUp this makes 52, two more than a level lists.
    for (int i = 0; i < 49; ++i)
        platform.docs.addFile("t1", QStringLiteral("f%1").arg(i), QStringLiteral("n%1.txt").arg(i),
                              "x", "finals");
    open(domainDocsRoute());
    EXPECT_EQ(docRows().size(), 50);
    EXPECT_EQ(text("domdoc-more"), "Sunt mai multe: coboară pe un cod ca să le vezi pe toate.");
    // One level down all of them are there: no such line.
    open(domainDocsRoute("0113"));
    EXPECT_FALSE(shows("domdoc-more"));
}

TEST_F(DomeniiDocsTest, AChildKeepsTheGroupsAndTheTitle) {
    // Group g1 owns f-pdf and f-pptx, so the count for A drops from 3 to 2 and f-docx is gone.
    open(domainDocsRoute({}, QStringList{"g1"}, QStringLiteral("Documente · Cluj")));
    EXPECT_EQ(lastQuery(), "caen=&groups=g1");
    EXPECT_EQ(subtitle("domdoc-cod-A"), "2 documente");
    DomeniiDocsScreen* root = top();
    tap("domdoc-cod-A");
    DomeniiDocsScreen* child = top();
    ASSERT_TRUE(child && child != root);
    // The child screen is on top right after the tap, but its level arrives later, so the query
    // and rows are read after this wait.
    ASSERT_TRUE(waitUntil([&] { return child->level().has_value(); }));
    flush();
    EXPECT_EQ(lastQuery(), "caen=A&groups=g1");
    EXPECT_EQ(child->args().groups, QStringList{"g1"});
    // The title travels on in the arguments even though the bar shows the code, so deeper screens
    // still receive it.
    EXPECT_EQ(child->args().title, QStringLiteral("Documente · Cluj"));
    EXPECT_EQ(barTitle(), "A · A");
    EXPECT_EQ(docRows(), (QStringList{"f-pptx", "f-pdf"}));
}

TEST_F(DomeniiDocsTest, AnOlderLoadThatAnswersLastIsNotShown) {
    // The router is used directly because open() would wait for the very answer that has to be
    // late. The delay is lifted once the first request has been recorded, so it applies to that
    // one and not to the second.
    platform.docs.delayMs.insert("GET /domains", 300);
    router->go(domainDocsRoute());
    DomeniiDocsScreen* s = top();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(waitUntil([&] { return asked().size() == 1; }));
    // The second load, asked after a new final document, answers first.
    platform.docs.delayMs.clear();
    // f-new marks the second answer: it must be listed when that answer lands and still be there
    // once the slower one has arrived.
    platform.docs.addFile("t2", "f-new", "nou.txt", "x", "finals").updatedAt =
        "2026-01-01T00:00:00Z";
    returnTo(s);
    ASSERT_TRUE(waitUntil([&] { return s->level().has_value(); }));
    flush();
    EXPECT_TRUE(docRows().contains("f-new"));
    settle(400); // the first answer lands meanwhile
    flush();
    EXPECT_TRUE(docRows().contains("f-new"));
}

TEST_F(DomeniiDocsTest, AFailedLoadShowsInPlaceOnlyUntilALevelLanded) {
    auto& node = platform.storage.node;
    // The failing reply is set before the screen opens, so there is no earlier level to fall back
    // on and the error takes the place of the content, without a toast.
    node.setReply("GET", "/api/docs/domains",
                  fake::Reply::error(500, QStringLiteral("Serverul de documente nu răspunde.")));
    DomeniiDocsScreen* s = open(domainDocsRoute());
    ASSERT_TRUE(s && s->error());
    EXPECT_EQ(text("domdoc-error"), "Serverul de documente nu răspunde.");
    EXPECT_FALSE(shows("domdoc-heading"));
    EXPECT_EQ(shownToast(), QString());

    node.clearReply("GET", "/api/docs/domains");
    // The reload succeeds, so the error line must give way to the level.
    returnTo(s);
    ASSERT_TRUE(waitUntil([&] { return s->level().has_value(); }));
    flush();
    EXPECT_FALSE(shows("domdoc-error"));
    // A later failure is kept, not shown: the level stays.
    node.setReply("GET", "/api/docs/domains", fake::Reply::error(500, QStringLiteral("Iar nu.")));
    returnTo(s);
    // Now error() is filled while the earlier level still supplies the rows, so the two can be
    // present together.
    ASSERT_TRUE(waitUntil([&] { return s->error().has_value(); }));
    flush();
    EXPECT_FALSE(shows("domdoc-error"));
    EXPECT_EQ(docRows(), (QStringList{"f-pptx", "f-pdf", "f-docx"}));
}

TEST_F(DomeniiDocsTest, TheRouteReadsCodeGroupsAndTitle) {
    // An empty optional stands for a parameter that is absent, which differs from one that is
    // present with no value.
    struct Row {
        const char* name;
        QString location;
        QString code;
        std::optional<QStringList> groups;
        std::optional<QString> title;
        QString asked;
    };
    // Without groups the request has no such parameter; with an empty list it sends "groups=". Two
    // ids are joined with a comma, sent as %2C. The ampersand in the title has to be escaped in
    // the location, or it would end the title and start another parameter.
    const Row rows[] = {
        {"nothing: the root for every group", "/domenii/documente", "", std::nullopt, std::nullopt,
         "caen="},
        {"groups present but empty: none of them", "/domenii/documente?grupuri=", "", QStringList{},
         std::nullopt, "caen=&groups="},
        {"two ids, a code and a title with an ampersand",
         domainDocsRoute("01", QStringList{"g1", "g2"}, QStringLiteral("Documente · A&B")), "01",
         QStringList{"g1", "g2"}, QStringLiteral("Documente · A&B"), "caen=01&groups=g1%2Cg2"},
    };
    for (const Row& r : rows) {
        DomeniiDocsScreen* s = open(r.location);
        ASSERT_NE(s, nullptr) << r.name;
        EXPECT_EQ(s->args().code, r.code) << r.name;
        EXPECT_EQ(s->args().groups, r.groups) << r.name;
        EXPECT_EQ(s->args().title, r.title) << r.name;
        EXPECT_EQ(lastQuery(), r.asked) << r.name;
    }
}

TEST_F(DomeniiDocsTest, TypingWhileALoadLandsKeepsTheFieldAndTheScroll) {
    // Forty more rows that match "plan" make the filtered list long enough to scroll.
    for (int i = 0; i < 40; ++i)
        platform.docs.addFile("t1", QStringLiteral("p%1").arg(i),
                              QStringLiteral("plan %1.txt").arg(i), "x", "finals");
    // The delay leaves time to type before the level lands, so the filter must apply to rows that
    // did not exist when it was entered.
    platform.docs.delayMs.insert("GET /domains", 200);
    router->go(domainDocsRoute());
    DomeniiDocsScreen* s = top();
    ASSERT_NE(s, nullptr);
    QApplication::setActiveWindow(router->window());
    type("domdoc-search", "plan");
    // Taken before the level lands and checked after it, so the text, focus and cursor are those
    // of the field the user typed in. The cursor at 4 is the end of "plan".
    auto* field = find<QLineEdit>("domdoc-search");
    ASSERT_TRUE(waitUntil([&] { return s->level().has_value(); }));
    flush();
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), "plan");
    EXPECT_EQ(field->cursorPosition(), 4);
    EXPECT_FALSE(docRows().contains("f-docx"));
    EXPECT_TRUE(docRows().contains("f-pdf"));

    // Scrolled down, a reload lands: the same rows, the same place, the field as it was.
    auto* bar = find<QScrollArea>("domdoc-scroll")->verticalScrollBar();
    // If the range were shorter, the bar would clamp the value and the later comparison with 200
    // would fail for the wrong reason.
    ASSERT_GT(bar->maximum(), 200);
    bar->setValue(200);
    const QPointer<QWidget> row = find("domdoc-f-pdf");
    // returnTo() waits for the request, not the answer. Without the delay the short settle below
    // gives the answer time to land.
    platform.docs.delayMs.clear();
    returnTo(s);
    settle(50);
    flush();
    EXPECT_EQ(find("domdoc-f-pdf"), row.data());
    EXPECT_EQ(bar->value(), 200);
    EXPECT_EQ(field->text(), "plan");
}

} // namespace
