/*
 * Holds the redirect rules as a table: a row pairs a kind of user and a location with the place
 * `sessionRedirect` must send them, or with nothing when they may stay. `Who` becomes a `User` for
 * the call and a word in the test's name, so a rule reads as one line. A separate test covers the
 * text side of `Location`: parsing a raw string, writing it back, splitting its query and encoding
 * a component.
 */
#include "core/user.h"
#include "location_name.h"
#include "ui/router/location.h"
#include "ui/router/session_redirect.h"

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

// `Both` sets the two flags together, which lets the table show that the password change is served
// first. `Nobody` gives the same user as `Ready`; the test tells them apart by passing a null
// pointer for it.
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
    // Empty means the location stands and no redirect may be answered.
    std::optional<const char*> to;
};

class SessionRedirectTest : public ::testing::TestWithParam<RedirectRow> {};

TEST_P(SessionRedirectTest, SendsEachUserWhereItBelongs) {
    const RedirectRow& row = GetParam();
    const User u = userOf(row.who);
    const auto to = sessionRedirect(row.location, row.who == Who::Nobody ? nullptr : &u);
    if (row.to) {
        // Stops here on an empty answer, since the next line dereferences it.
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
        // GoogleTest wants names that are unique within the suite and free of characters such as
        // "/" and "?", so the raw location cannot serve. Rows that differ only in their query,
        // like "/confirm-email" and "/confirm-email?x=1", still need different names.
        return std::string(nameOf(info.param.who)) + "_" + test::locationName(info.param.location);
    });

TEST(LocationText, ParsesQueriesAndEncodesComponents) {
    // The path gains its leading slash and loses the trailing one. The query is written back
    // undecoded, while "#frag" is dropped.
    const Location loc = Location::parse("groups/5/?tab=2&q=a+b%26c&flag&=x#frag");
    EXPECT_EQ(loc.path, "/groups/5");
    EXPECT_EQ(loc.text(), "/groups/5?tab=2&q=a+b%26c&flag&=x");
    // Items are split before they are decoded, so the "%26" in "a+b%26c" ends up as a plain "&"
    // inside the value and "+" becomes a space. A bare "flag" gets an empty value, and "=x", which
    // has no name, is left out.
    const QList<QPair<QString, QString>> want = {{"tab", "2"}, {"q", "a b&c"}, {"flag", ""}};
    EXPECT_EQ(loc.queryItems(), want);
    // "ș" is two bytes in UTF-8 and so becomes two escapes, "%C8%99".
    EXPECT_EQ(Location::encodeComponent("/a b?c=d&e-_.!~*'()ș"),
              "%2Fa%20b%3Fc%3Dd%26e-_.!~*'()%C8%99");
}

} // namespace
