/*
 * Prepares the shell with its registered pages and gives tests helpers that act on whichever
 * screen the router has on top. A test opens a location, finds widgets below that screen by object
 * name, then clicks them or reads their text. A lookup that finds nothing yields null, false or an
 * empty string, while the clicking helpers record a test failure.
 */
#pragma once

#include "shell_fixture.h"
#include "ui/shell/shell_pages.h"

#include <QLineEdit>
#include <QTest>

namespace quorvane::test {

// The shell fixture with the shell's own pages registered; the network test
// talks to the platform's UDP responder.
class ShellPagesFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Listening comes first because page registration takes the responder's port.
        ASSERT_TRUE(platform.nat.listen());
        registerShellPages(*router, *config, *session, groups.get(), clock, platform.nat.port());
    }

    template <typename T> T* open(const QString& location) {
        router->go(location);
        settle();
        // Null when the location ended on a screen of another type.
        return qobject_cast<T*>(router->topScreen());
    }

    template <typename T = QWidget> T* child(const QString& key) const {
        return router->topScreen() ? router->topScreen()->findChild<T*>(key) : nullptr;
    }
    bool shows(const QString& key) const {
        QWidget* w = child(key);
        return w && w->isVisibleTo(router->topScreen());
    }
    void click(const QString& key) {
        auto* b = child<QAbstractButton>(key);
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_NE(b, nullptr) << key.toStdString();
        b->click();
        settle();
    }
    // Clicks a card (or any widget) by its key as a user would.
    void tap(const QString& key) {
        QWidget* w = child(key);
        ASSERT_NE(w, nullptr) << key.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(10, 10));
        settle();
    }
    QString labelText(const QString& key) const {
        auto* l = child<QLabel>(key);
        return l ? l->text() : QString();
    }

    static Json live(const QString& id, const QString& title, std::optional<QString> groupId = {}) {
        Json j = {{"id", id.toStdString()},
                  {"title", title.toStdString()},
                  {"category", "Dezbatere"},
                  {"status", "LIVE"},
                  {"creator", {{"id", 1}, {"displayName", "Ana"}}},
                  {"viewers", 12},
                  {"speakers", 0}};
        // Without a group the key is absent, not null.
        if (groupId) j["groupId"] = groupId->toStdString();
        return j;
    }
};

} // namespace quorvane::test
