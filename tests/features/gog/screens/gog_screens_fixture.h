/*
 * Extends the groups fixture with what the supergroup tests share: the supergroup routes, a calls
 * service, two users and helpers that fill the fake platform, open a location and read a row. A
 * test first fills the platform, then calls open, which refreshes the groups before it navigates.
 */
#pragma once

#include "../../groups/screens/groups_screens_fixture.h"
#include "features/calls/calls_service.h"
#include "features/gog/screens/gog_controls.h"
#include "features/gog/screens/gog_routes.h"

namespace quorvane::test {

// The groups fixture with the supergroup routes and a calls service; ana is
// signed in.
class GogScreensFixture : public GroupsScreensFixture {
protected:
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        // Built after the base SetUp because it dereferences the session and the realtime object
        // held by the base.
        calls = std::make_unique<CallsService>(*session, *realtime);
        context.calls = calls.get();
        registerGogRoutes(*router, clock);
        ana = &signInAna();
        dan = &platform.accounts.addUser("dan", "dan@quorvane.test", "parola123");
        dan->displayName = "Dan Stoica";
    }
    void TearDown() override {
        // The context keeps a raw pointer to the calls service, so the service is released only
        // after the base has been torn down.
        GroupsScreensFixture::TearDown();
        calls.reset();
    }

    // A group ana belongs to (as leader or member), led by `leader`.
    void addGroup(const QString& id, const QString& name, const QString& tier,
                  fake::FakeUser* leader) {
        platform.groups.addGroup(id, name, leader->uid, tier);
        // The leader already counts as a member through addGroup, so ana is added only to groups
        // led by someone else.
        if (leader != ana) platform.groups.addMember(id, ana->uid);
    }
    template <typename T> T* open(const QString& location) {
        run(groups->refresh());
        router->go(location);
        flush();
        // Gives null when the top screen is of another type, which callers must check before using
        // it.
        return qobject_cast<T*>(router->topScreen());
    }
    QString rowSubtitle(const QString& key) const {
        auto* row = find<GogRow>(key);
        return row ? row->subtitle() : QString();
    }

    std::unique_ptr<CallsService> calls;
    fake::FakeUser* ana = nullptr;
    fake::FakeUser* dan = nullptr;
};

inline std::string s8(const QString& s) {
    return s.toStdString();
}

inline UserRef userRef(const QString& uid, const QString& name) {
    UserRef u;
    u.uid = uid;
    u.name = name;
    return u;
}

// Counts in days, unlike the helper of the same name in the date tests, which takes seconds.
inline QString isoFromNow(qint64 days) {
    return QDateTime::currentDateTimeUtc().addDays(days).toString(Qt::ISODate);
}

} // namespace quorvane::test
