#pragma once

#include "drafting_host.h"
#include "features/groups/screens/groups_screens_fixture.h"
#include "ui/router/page_history.h"

#include <QCheckBox>
#include <QPlainTextEdit>

namespace quorvane::test {

// Ana leads "Consiliul" (g1) with Bob and Carol (still pending); "d1" is a
// document decision of it, shown through a host that stands in for the
// decision screen.
class DraftingFixture : public GroupsScreensFixture {
protected:
    void SetUp() override {
        GroupsScreensFixture::SetUp();
        ana = &signInAna();
        bob = &platform.accounts.addUser("bob", "bob@quorvane.test", "parola123");
        carol = &platform.accounts.addUser("carol", "carol@quorvane.test", "parola123");
        platform.groups.addGroup("g1", "Consiliul", ana->uid);
        platform.groups.addMember("g1", bob->uid);
        platform.groups.addMember("g1", carol->uid, "pending");
        decision = &platform.groups.addDecision("g1", "d1", "Regulamentul consiliului");
        router->go("/home");
        flush();
    }

    // Opens the host on the decision as the server lists it now.
    DraftingHost* open(const char* status) {
        (*decision)["status"] = status;
        host = new DraftingHost(*session, *groups, "g1", "d1");
        pushPage(router->topScreen(), host);
        flush();
        run(host->reload());
        settle();
        return host;
    }

    // Waits for a panel's first view; false when none came.
    bool loaded(const QString& key) {
        return waitUntil([&] {
            flush();
            return shows(key);
        });
    }

    void typeText(const QString& key, const QString& text) {
        auto* f = find<QPlainTextEdit>(key);
        ASSERT_NE(f, nullptr) << key.toStdString();
        f->setPlainText(text);
    }
    QString fieldText(const QString& key) const {
        // Fields the panels keep may be hidden: look them up wherever they are.
        auto* f = host ? host->findChild<QPlainTextEdit*>(key) : nullptr;
        return f ? f->toPlainText() : QString("<no field>");
    }
    QString label(const QString& key) const {
        if (auto* b = find<BigButton>(key)) return b->label();
        return text(key);
    }
    bool enabled(const QString& key) const {
        auto* w = find(key);
        return w && w->isEnabled();
    }
    // Clicks and waits until the request has gone out and its reply is in.
    void press(const QString& key) {
        const int before = int(platform.server.requests().size());
        click(key);
        waitUntil(
            [&] {
                flush();
                return int(platform.server.requests().size()) > before && !busy();
            },
            2000);
        flush();
    }
    bool busy() const {
        return host && ((host->cycle && host->cycle->busy()) ||
                        (host->paragraphs && host->paragraphs->busy()) ||
                        (host->articles && host->articles->busy()));
    }
    Json& drafting(const char* part) {
        auto& d = platform.groups.drafting("d1");
        return QString(part) == "cycle"        ? d.cycle
               : QString(part) == "paragraphs" ? d.paragraphs
                                               : d.articles;
    }

    fake::FakeUser* ana = nullptr;
    fake::FakeUser* bob = nullptr;
    fake::FakeUser* carol = nullptr;
    Json* decision = nullptr;
    QPointer<DraftingHost> host;
};

} // namespace quorvane::test
