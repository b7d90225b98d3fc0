#pragma once

#include "features/creator/screens/ban_list_body.h"
#include "features/creator/screens/channel_bans_screen.h"
#include "features/creator/screens/channel_moderators_screen.h"
#include "features/creator/screens/creator_routes.h"
#include "shown_toast.h"
#include "ui/kit/info_card.h"
#include "ui/kit/keyed_rows.h"
#include "ui/kit/top_bar.h"
#include "ui/router/router_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace quorvane::test {

// The creator's pages on a router, with "ana" signed in as the channel's owner.
class CreatorFixture : public RouterFixture {
protected:
    void SetUp() override {
        RouterFixture::SetUp();
        ana = &signInWith();
        registerCreatorRoutes(*router);
    }

    fake::FakeUser& user(const QString& name) {
        return platform.accounts.addUser(name, name + "@quorvane.test", "parola123");
    }

    // The rows of the channel page on top, whichever of the two it is.
    KeyedRows* rows() const {
        if (auto* m = qobject_cast<ChannelModeratorsScreen*>(router->topScreen())) return m->rows();
        if (auto* b = qobject_cast<ChannelBansScreen*>(router->topScreen()))
            return b->body()->rows();
        return nullptr;
    }
    // Waits for the page on top to show exactly these row keys.
    bool showsRows(const QStringList& keys) {
        return waitUntil([&] { return rows() && rows()->keys() == keys; });
    }
    InfoCard* card(const QString& key) const {
        return rows() ? qobject_cast<InfoCard*>(rows()->row(key)) : nullptr;
    }
    static QString subtitleOf(const InfoCard* card) {
        return card && card->subtitleLabel() ? card->subtitleLabel()->text() : QString();
    }
    // The removal control of a card ("Remove", "Unban"); null when it has none.
    static QAbstractButton* actionOf(const InfoCard* card) {
        const auto buttons =
            card ? card->findChildren<QAbstractButton*>() : QList<QAbstractButton*>();
        return buttons.isEmpty() ? nullptr : buttons.first();
    }

    int requests(const QByteArray& method, const QString& path) const {
        return int(platform.server.requestsTo(method, path).size());
    }
    bool waitRequests(const QByteArray& method, const QString& path, int count) {
        return waitUntil([&] { return requests(method, path) >= count; });
    }

    QString shownToast() const { return test::shownToast(router->window()); }
    bool waitToast(const QString& text) { return test::waitToast(router->window(), text); }

    static void tap(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton);
    }

    fake::FakeUser* ana = nullptr;
};

inline const QString kModerators = QStringLiteral("/api/channel/moderators");
inline const QString kBans = QStringLiteral("/api/channel/bans");

} // namespace quorvane::test
