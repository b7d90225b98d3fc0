#pragma once

#include <functional>

class QApplication;
class QPlainTextEdit;

namespace quorvane {

// Enter (Return or the keypad's Enter) presses the focused button, as Space
// does, everywhere in the application. Installing twice changes nothing.
void installEnterActivation(QApplication& app);

// In a message field Enter sends and Shift+Enter starts a new line.
void sendOnEnter(QPlainTextEdit* field, std::function<void()> send);

} // namespace quorvane
