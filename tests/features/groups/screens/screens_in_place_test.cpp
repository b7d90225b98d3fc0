#include "decision_screens_fixture.h"
#include "features/decisions/screens/group_process_routes.h"
#include "features/gog/screens/gog_routes.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <iostream>

// Failures print texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

using namespace quorvane;
using namespace quorvane::test;

namespace {

// One screen that loads from the groups service, and what the user holds in it.
struct InPlaceRow {
    const char* name;
    QString location;
    const char* ready; // a control shown once the first load landed
    const char* field; // typed into and focused; "" for none
    const char* focus; // focused when there is no field
};

// Ana leads "Vecinii" (g1) with Dan and enough members, decisions and
// paragraphs for every page to scroll in a short window.
class InPlaceFixture : public DecisionScreensFixture {
protected:
    void SetUp() override {
        DecisionScreensFixture::SetUp();
        registerGogRoutes(*router, clock);
        registerGroupProcessRoutes(*router);
        for (int i = 0; i < 30; ++i) {
            const QString name = QStringLiteral("m%1").arg(i);
            platform.groups.addMember(
                "g1", platform.accounts.addUser(name, name + "@quorvane.test", "parola123").uid);
        }
        platform.groups.addGroup("g2", "Alții", dan->uid, "secondary");
        // "Cluj" over g2, with its own group that ana is in.
        QStringList members{"g2"};
        for (int i = 0; i < 8; ++i) {
            members << QStringLiteral("c%1").arg(i);
            platform.groups.addGroup(members.back(), members.back(), dan->uid, "secondary");
        }
        platform.gog.addGog("sg-a", "Cluj", 1, members)["groupId"] = "g-sg";
        platform.groups.addGroup("g-sg", "Cluj", dan->uid, "secondary");
        platform.groups.group("g-sg")->group["supergroupId"] = "sg-a";
        platform.groups.addMember("g-sg", ana->uid);
        // Enough supergroups over it for their list to scroll.
        for (int i = 0; i < 8; ++i)
            platform.gog.addGog(QStringLiteral("sg-%1").arg(i), QStringLiteral("Zona %1").arg(i), 1,
                                {"g-sg"});
        platform.groups.proposalTypes = Json::array({{{"id", 6},
                                                      {"categorie", "evenimente"},
                                                      {"kind", "event"},
                                                      {"subkind", "rally"},
                                                      {"label", "rally"},
                                                      {"activ", true}}});
        for (int i = 0; i < 20; ++i) {
            Json& d = platform.groups.addDecision("g1", QStringLiteral("p%1").arg(i),
                                                  QStringLiteral("Bănci în parc %1").arg(i));
            d["status"] = "passed";
            d["kind"] = "groupDecision";
            d["applied"] = "running";
        }
        // Document topics and coming events, enough for their pages to scroll.
        for (int i = 0; i < 20; ++i) {
            Json& t = platform.groups.addDecision("g1", QStringLiteral("t%1").arg(i),
                                                  QStringLiteral("Statutul %1").arg(i));
            t["status"] = "passed";
            t["kind"] = "document";
            t["subkind"] = "topicNew";
            t["applied"] = "running";
            platform.evenimente.addEvent("g1",
                                         {{"titlu", "Întâlnirea " + std::to_string(i)},
                                          {"stare", "viitor"},
                                          {"inceput", QDateTime::currentDateTimeUtc()
                                                          .addDays(i + 1)
                                                          .toString(Qt::ISODate)
                                                          .toStdString()}},
                                         ana->uid);
        }
        // Open for voting: the group's page shows it in "De votat".
        platform.groups.addDecision("g1", "o1", "Trotuarul")["status"] = "open";
        Json& d = platform.groups.addDecision("g1", "d1", "Regulamentul");
        d["status"] = "paragraphs";
        d["paragraphTotal"] = 12;
        Json items = Json::array();
        for (int i = 0; i < 12; ++i)
            items.push_back({{"idx", i},
                             {"text", "Paragraful " + std::to_string(i + 1) + "."},
                             {"state", i == 1 ? "rejected" : "admitted"},
                             {"yes", 0},
                             {"no", i == 1 ? 1 : 0}});
        platform.groups.drafting("d1").paragraphs = {
            {"total", 12}, {"fallen", 0}, {"mine", true}, {"phase", 2}, {"items", items}};
        run(groups->refresh());
        run(realtime->start());
        router->resize(520, 420);
        QApplication::setActiveWindow(router->window());
    }
    void TearDown() override {
        run(realtime->stop());
        DecisionScreensFixture::TearDown();
    }

    // The page's scroll area that has somewhere to go.
    QScrollArea* scrollArea() const {
        for (QScrollArea* a : router->topScreen()->findChildren<QScrollArea*>())
            if (a->isVisibleTo(router->topScreen()) && a->verticalScrollBar()->maximum() > 0)
                return a;
        return nullptr;
    }

    // Opens a page over the group's page (so that a back button has somewhere
    // to go) and waits for it to show `ready`.
    void openOverTheGroup(const QString& location, const QString& ready) {
        router->go("/home");
        flush();
        if (location != QLatin1String("/groups/g1")) {
            router->go("/groups/g1");
            flush();
        }
        router->push(location);
        ASSERT_TRUE(waitUntil([&] {
            flush();
            return shows(ready);
        })) << ready.toStdString();
        settle(50);
        flush();
    }
};

class ScreensInPlaceTest : public InPlaceFixture,
                           public ::testing::WithParamInterface<InPlaceRow> {};

TEST_P(ScreensInPlaceTest, TextFocusAndScrollOutliveARefreshAndPresence) {
    const InPlaceRow& row = GetParam();
    openOverTheGroup(row.location, row.ready);
    if (HasFatalFailure()) return;

    // By name: a page may still remake the control as its own loads land,
    // and then gives the focus to the new one.
    const QString typed = QStringLiteral("scris de mana");
    const QString key = *row.field ? row.field : row.focus;
    QWidget* control = find(key);
    ASSERT_NE(control, nullptr) << key.toStdString();
    control->setFocus();
    if (*row.field) QTest::keyClicks(control, typed);
    settle();
    flush();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), key);
    QScrollArea* area = scrollArea();
    ASSERT_NE(area, nullptr) << "nothing to scroll";
    const int scrolled = qMin(120, area->verticalScrollBar()->maximum());
    area->verticalScrollBar()->setValue(scrolled);

    const int before = requests("GET", "/api/groups/g1");
    run(groups->refresh());
    platform.groups.pushChanged(QStringLiteral("g1"), std::nullopt);
    for (int i = 0; i < 6; ++i) {
        platform.groups.pushOnline(i % 2 ? "g2" : "g1", {dan->uid});
        platform.groups.pushOnline("g1", {});
    }
    platform.groups.pushOnline("g1", {dan->uid, ana->uid});
    // Every message is in once the last presence shows and the group's reload landed.
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return groups->online().value("g1").size() == 2 &&
               requests("GET", "/api/groups/g1") > before;
    }));
    settle(100);
    flush();

    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr) << "the focus went";
    EXPECT_EQ(now->objectName(), key) << "the focus moved";
    if (*row.field) {
        QString text;
        if (auto* line = qobject_cast<QLineEdit*>(now)) text = line->text();
        if (auto* edit = qobject_cast<QPlainTextEdit*>(now)) text = edit->toPlainText();
        EXPECT_EQ(text.toStdString(), typed.toStdString());
    }
    QScrollArea* after = scrollArea();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->verticalScrollBar()->value(), scrolled);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreensInPlaceTest,
    ::testing::Values(InPlaceRow{"group", "/groups/g1", "group-members", "", "group-info"},
                      InPlaceRow{"votebox", "/groups/g1", "vote-o1-yes", "", "vote-o1-yes"},
                      InPlaceRow{"members", "/groups/g1/members", "members-count", "",
                                 "group-call-audio"},
                      InPlaceRow{"decision", "/groups/g1/votes/d1", "paragraph-rewrite-1",
                                 "paragraph-rewrite-1", ""},
                      InPlaceRow{"process", "/groups/g1/votes", "vote-sub-decisions-running", "",
                                 "vote-sub-decisions-running"},
                      InPlaceRow{"topics", "/groups/g1/topicuri", "top-sub-decisions-running", "",
                                 "top-sub-decisions-running"},
                      InPlaceRow{"events", "/groups/g1/evenimente", "evp-sub-decise-running", "",
                                 "evp-sub-decise-running"},
                      InPlaceRow{"supergroup", "/gog/sg-a", "gog-votes", "", "gog-info"},
                      InPlaceRow{"supergroupmembers", "/gog/sg-a/grupuri", "gog-components-of", "",
                                 "gog-groups-info"},
                      InPlaceRow{"supergroups", "/gog", "gog-menu-sg-7", "", "gog-menu-sg-0"},
                      InPlaceRow{"composer", "/groups/g1/votes/new?kind=event&sub=rally",
                                 "prop-title", "prop-title", ""}),
    [](const auto& info) { return std::string(info.param.name); });

class BodiesInPlaceTest;

// A change of the page's own data that leaves a part of it alone: that part
// is the same widget after it, and what the member typed stays.
struct ChangeRow {
    const char* name;
    QString location;
    const char* ready;
    const char* field; // typed into and focused; "" for none
    const char* kept;  // a widget the change does not concern
    std::function<void(BodiesInPlaceTest&)> change;
    std::function<bool(BodiesInPlaceTest&)> shown; // the change is on screen
};

void PrintTo(const ChangeRow& row, std::ostream* out) {
    *out << row.name;
}

class BodiesInPlaceTest : public InPlaceFixture, public ::testing::WithParamInterface<ChangeRow> {
public:
    using InPlaceFixture::find;
    using InPlaceFixture::groups;
    using InPlaceFixture::platform;
    using InPlaceFixture::shows;
    using InPlaceFixture::text;
};

// The wanted text when a label under w shows it, else "".
QString labelIn(QWidget* w, const QString& wanted) {
    if (!w) return {};
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->text() == wanted) return wanted;
    return {};
}

TEST_P(BodiesInPlaceTest, WhatAChangeDoesNotConcernStaysTheSameWidget) {
    const ChangeRow& row = GetParam();
    openOverTheGroup(row.location, row.ready);
    if (HasFatalFailure()) return;
    const QString typed = QStringLiteral("scris de mana");
    QPointer<QWidget> kept = find(row.kept);
    ASSERT_NE(kept, nullptr) << row.kept;
    if (*row.field) {
        QWidget* field = find(row.field);
        ASSERT_NE(field, nullptr) << row.field;
        field->setFocus();
        QTest::keyClicks(field, typed);
        settle();
        flush();
    }

    row.change(*this);
    ASSERT_TRUE(waitUntil([&] {
        flush();
        return row.shown(*this);
    })) << "the change never showed";
    settle(50);
    flush();

    EXPECT_EQ(find(row.kept), kept.data()) << "made again";
    if (*row.field) {
        QWidget* now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr) << "the focus went";
        EXPECT_EQ(now->objectName().toStdString(), row.field);
        QString text;
        if (auto* line = qobject_cast<QLineEdit*>(now)) text = line->text();
        if (auto* edit = qobject_cast<QPlainTextEdit*>(now)) text = edit->toPlainText();
        EXPECT_EQ(text.toStdString(), typed.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BodiesInPlaceTest,
    ::testing::Values(
        // The decision's title changes: its other lines and the drafting panel stay.
        ChangeRow{"decision", "/groups/g1/votes/d1", "paragraph-rewrite-1", "paragraph-rewrite-1",
                  "vote-origin",
                  [](BodiesInPlaceTest& t) {
                      (*t.platform.groups.decision("d1"))["title"] = "Regulamentul nou";
                      t.platform.groups.pushChanged(QStringLiteral("g1"), std::nullopt);
                  },
                  [](BodiesInPlaceTest& t) {
                      return t.text("vote-title") == QStringLiteral("Regulamentul nou");
                  }},
        // One decision of the list changes: the rows of the others stay.
        ChangeRow{
            "process", "/groups/g1/votes", "vote-item-p0", "", "vote-item-p0",
            [](BodiesInPlaceTest& t) {
                (*t.platform.groups.decision("p1"))["title"] = "Bănci noi";
                t.platform.groups.pushChanged(QStringLiteral("g1"), std::nullopt);
            },
            [](BodiesInPlaceTest& t) {
                return !labelIn(t.find("vote-item-p1"), QStringLiteral("Bănci noi")).isEmpty();
            }},
        // The group's domains change: only the event's inputs are made again.
        ChangeRow{"composer", "/groups/g1/votes/new?kind=event&sub=rally", "prop-title",
                  "prop-title", "prop-title",
                  [](BodiesInPlaceTest& t) {
                      t.platform.groups.group("g1")->group["domenii"] = Json::array(
                          {{{"cod", "62"}, {"eticheta", "IT"}, {"nume", "Programare"}}});
                      run(t.groups->refresh());
                  },
                  [](BodiesInPlaceTest& t) { return t.shows("prop-ev-domain"); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
