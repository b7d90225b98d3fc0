#include "core/user.h"
#include "ui/router/home_on_back.h"
#include "ui/router/location.h"
#include "ui/router/route_table.h"
#include "ui/router/session_redirect.h"

#include <QSet>
#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace quorvane;

namespace {

enum class Who { Nobody, Ready, MustChangePassword, MustConfirm, Both };

const char* nameOf(Who who) {
    switch (who) {
    case Who::Nobody:
        return "Nobody";
    case Who::Ready:
        return "Ready";
    case Who::MustChangePassword:
        return "MustChangePassword";
    case Who::MustConfirm:
        return "MustConfirm";
    case Who::Both:
        return "Both";
    }
    return "Unknown";
}

// A location as a test name: each run of other characters becomes one "_"
// (a trailing one stays, so "/groups/" and "/groups" differ); "/" is "Root".
std::string pathName(const char* location) {
    std::string out;
    bool gap = false;
    for (const char* c = location; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            if (gap && !out.empty()) out += '_';
            out += *c;
            gap = false;
        } else {
            gap = true;
        }
    }
    if (gap && !out.empty()) out += '_';
    return out.empty() ? "Root" : out;
}

User userOf(Who who) {
    User u;
    u.uid = "u1";
    u.mustChangePassword = who == Who::MustChangePassword || who == Who::Both;
    u.emailVerificationRequired = who == Who::MustConfirm || who == Who::Both;
    return u;
}

struct RedirectRow {
    Who who;
    const char* location;
    std::optional<const char*> to;
};

class SessionRedirectTest : public ::testing::TestWithParam<RedirectRow> {};

TEST_P(SessionRedirectTest, SendsEachUserWhereItBelongs) {
    const RedirectRow& row = GetParam();
    const User u = userOf(row.who);
    const auto to = sessionRedirect(row.location, row.who == Who::Nobody ? nullptr : &u);
    if (row.to) {
        ASSERT_TRUE(to.has_value()) << row.location;
        EXPECT_EQ(*to, QString::fromUtf8(*row.to));
    } else {
        EXPECT_FALSE(to.has_value()) << row.location << " -> " << to.value_or("").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SessionRedirectTest,
    ::testing::Values(
        // Signed out: the public pages stand, everything else goes to the splash
        // with the whole location as "next".
        RedirectRow{Who::Nobody, "/", std::nullopt},
        RedirectRow{Who::Nobody, "/login?from=x", std::nullopt},
        RedirectRow{Who::Nobody, "/signup", std::nullopt},
        RedirectRow{Who::Nobody, "/forgot", std::nullopt},
        RedirectRow{Who::Nobody, "/reset?token=t", std::nullopt},
        RedirectRow{Who::Nobody, "/?next=%2Fgroups%2F5", std::nullopt},
        RedirectRow{Who::Nobody, "/groups/5?tab=2", "/?next=%2Fgroups%2F5%3Ftab%3D2"},
        RedirectRow{Who::Nobody, "/home", "/?next=%2Fhome"},
        RedirectRow{Who::Nobody, "/confirm-email", "/?next=%2Fconfirm-email"},
        RedirectRow{Who::Nobody, "/groups/a b&c", "/?next=%2Fgroups%2Fa%20b%26c"},
        RedirectRow{Who::Nobody, "/soon/(Wallet)!", "/?next=%2Fsoon%2F(Wallet)!"},
        RedirectRow{Who::Nobody, "/nowhere", "/?next=%2Fnowhere"},
        // A forced password change holds the user everywhere, account pages too.
        RedirectRow{Who::MustChangePassword, "/", "/change-password"},
        RedirectRow{Who::MustChangePassword, "/login", "/change-password"},
        RedirectRow{Who::MustChangePassword, "/groups/5", "/change-password"},
        RedirectRow{Who::MustChangePassword, "/confirm-email", "/change-password"},
        RedirectRow{Who::MustChangePassword, "/change-password", std::nullopt},
        RedirectRow{Who::Both, "/home", "/change-password"},
        RedirectRow{Who::Both, "/change-password", std::nullopt},
        // An unconfirmed address holds the user on the confirmation page.
        RedirectRow{Who::MustConfirm, "/home", "/confirm-email"},
        RedirectRow{Who::MustConfirm, "/login", "/confirm-email"},
        RedirectRow{Who::MustConfirm, "/confirm-email", std::nullopt},
        RedirectRow{Who::MustConfirm, "/change-password", "/confirm-email"},
        // A ready user may open anything but the confirmation page.
        RedirectRow{Who::Ready, "/confirm-email", "/home"},
        RedirectRow{Who::Ready, "/confirm-email?x=1", "/home"},
        RedirectRow{Who::Ready, "/login", std::nullopt},
        RedirectRow{Who::Ready, "/signup", std::nullopt},
        RedirectRow{Who::Ready, "/change-password", std::nullopt},
        RedirectRow{Who::Ready, "/groups/5?tab=2", std::nullopt}),
    [](const auto& info) {
        return std::string(nameOf(info.param.who)) + "_" + pathName(info.param.location);
    });

struct MatchRow {
    const char* path;
    std::optional<const char*> pattern;
    QHash<QString, QString> params;
};

class RouteMatchingTest : public ::testing::TestWithParam<MatchRow> {};

TEST_P(RouteMatchingTest, FindsTheMostSpecificRouteInAnyOrderAndDecodesItsParameters) {
    const MatchRow& row = GetParam();
    auto routes = homeOnBack(routeTable());
    const QString path = Location::parse(row.path).path;
    for (const bool reversed : {false, true}) {
        if (reversed) std::reverse(routes.begin(), routes.end());
        const Route* r = findRoute(routes, path);
        if (!row.pattern) {
            EXPECT_EQ(r, nullptr) << row.path << " matched " << r->pattern.toStdString();
            continue;
        }
        ASSERT_NE(r, nullptr) << row.path;
        EXPECT_EQ(r->pattern, QString::fromUtf8(*row.pattern))
            << (reversed ? "reversed" : "in order");
        EXPECT_EQ(r->match(path).value(), row.params);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RouteMatchingTest,
    ::testing::Values(
        MatchRow{"/", "/", {}}, MatchRow{"/groups", "/groups", {}},
        MatchRow{"/groups/", "/groups", {}}, MatchRow{"/groups/7", "/groups/:id", {{"id", "7"}}},
        MatchRow{"/groups/3/votes/new", "/groups/:id/votes/new", {{"id", "3"}}},
        MatchRow{"/groups/3/votes/42", "/groups/:id/votes/:did", {{"id", "3"}, {"did", "42"}}},
        MatchRow{"/groups/3/votes/New", "/groups/:id/votes/:did", {{"id", "3"}, {"did", "New"}}},
        MatchRow{"/groups/a%20b%2Fc", "/groups/:id", {{"id", "a b/c"}}},
        MatchRow{"/groups/%C8%99a+b/chat", "/groups/:id/chat", {{"id", "șa+b"}}},
        MatchRow{"/groups/7/docs/archive", "/groups/:id/docs/archive", {{"id", "7"}}},
        MatchRow{"/docs/files/4/edit", "/docs/files/:id/edit", {{"id", "4"}}},
        MatchRow{"/organizare/judet/lista",
                 "/organizare/:fel/:mod",
                 {{"fel", "judet"}, {"mod", "lista"}}},
        MatchRow{"/external-media/uk/itv/play", "/external-media/uk/:site/play", {{"site", "itv"}}},
        MatchRow{"/external-media/digi/play", "/external-media/digi/play", {}},
        MatchRow{"/external-media/fav/f1", "/external-media/fav/:id", {{"id", "f1"}}},
        MatchRow{"/p/abc", "/p/:key", {{"key", "abc"}}},
        MatchRow{"/soon/Wallet", "/soon/:title", {{"title", "Wallet"}}},
        MatchRow{"/calendar/programari/9", "/calendar/programari/:id", {{"id", "9"}}},
        // Case-sensitive, whole paths only, no empty parameters.
        MatchRow{"/Groups/7", std::nullopt, {}}, MatchRow{"/groups/7/unknown", std::nullopt, {}},
        MatchRow{"/groups//members", std::nullopt, {}}, MatchRow{"/p", std::nullopt, {}},
        MatchRow{"/calendar/programari", std::nullopt, {}}, MatchRow{"/nowhere", std::nullopt, {}}),
    [](const auto& info) { return pathName(info.param.path); });

TEST(RouteTable, HoldsEightyFourDistinctRoutesWrappedButForTheEntryPages) {
    const auto routes = homeOnBack(routeTable());
    ASSERT_EQ(routes.size(), 84u);
    QSet<QString> patterns;
    const QSet<QString> unwrapped = {"/",      "/login", "/signup",          "/forgot",
                                     "/reset", "/home",  "/change-password", "/confirm-email"};
    for (const Route& r : routes) {
        EXPECT_FALSE(patterns.contains(r.pattern)) << r.pattern.toStdString();
        patterns.insert(r.pattern);
        EXPECT_EQ(r.homeOnBack, !unwrapped.contains(r.pattern)) << r.pattern.toStdString();
        EXPECT_FALSE(r.title.isEmpty()) << r.pattern.toStdString();
        if (r.extra == Route::Extra::OtherScreen) {
            EXPECT_TRUE(findRoute(routes, r.otherScreen)) << r.pattern.toStdString();
        }
    }
}

TEST(LocationText, ParsesQueriesAndEncodesComponents) {
    const Location loc = Location::parse("groups/5/?tab=2&q=a+b%26c&flag&=x#frag");
    EXPECT_EQ(loc.path, "/groups/5");
    EXPECT_EQ(loc.text(), "/groups/5?tab=2&q=a+b%26c&flag&=x");
    const QList<QPair<QString, QString>> want = {{"tab", "2"}, {"q", "a b&c"}, {"flag", ""}};
    EXPECT_EQ(loc.queryItems(), want);
    EXPECT_EQ(Location::encodeComponent("/a b?c=d&e-_.!~*'()ș"),
              "%2Fa%20b%3Fc%3Dd%26e-_.!~*'()%C8%99");
}

} // namespace
