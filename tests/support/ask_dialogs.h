#pragma once

#include "manual_timers.h"
#include "ui/kit/ask_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace quorvane::test {

// The question dialog under this key, once it is on screen; null if it never comes.
inline AskDialog* waitAskDialog(const QString& key) {
    AskDialog* found = nullptr;
    waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<AskDialog*>(w);
                d && d->isVisible() && d->objectName() == key)
                found = d;
        return found != nullptr;
    });
    return found;
}

// Presses a choice of that dialog and waits for it to close.
inline void answerAskDialog(const QString& key, const QString& choice) {
    AskDialog* d = waitAskDialog(key);
    ASSERT_NE(d, nullptr) << key.toStdString();
    auto* b = d->findChild<QAbstractButton*>(choice);
    ASSERT_NE(b, nullptr) << choice.toStdString();
    b->click();
    waitUntil([&] { return !d->isVisible(); });
    settle();
}

// Types `text` into the line of that dialog, then presses a choice.
inline void answerAskText(const QString& key, const QString& text, const QString& choice) {
    AskDialog* d = waitAskDialog(key);
    ASSERT_NE(d, nullptr) << key.toStdString();
    ASSERT_NE(d->field(), nullptr) << key.toStdString();
    d->field()->setText(text);
    answerAskDialog(key, choice);
}

// Dismisses every question still open.
inline void dismissAskDialogs() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<AskDialog*>(w); d && d->isVisible()) d->reject();
}

} // namespace quorvane::test
