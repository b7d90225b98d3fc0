#pragma once

class QApplication;

namespace quorvane {

// Enter (Return or the keypad's Enter) presses the focused button, as Space
// does, everywhere in the application. Installing twice changes nothing.
void installEnterActivation(QApplication& app);

} // namespace quorvane
