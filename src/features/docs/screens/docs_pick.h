#pragma once

#include "features/docs/doc_tree.h"

#include <QCoroTask>
#include <QString>
#include <optional>

class QWidget;

namespace quorvane {

// Sends the user into a group's documents tree to choose a file and gives
// that file back to the screen that asked (the live's document control).
// One pick is open at a time; a second start takes the stored pick over.
class DocsPick final {
public:
    // True while a pick is open.
    static bool active();
    // Opens a pick from the screen holding `context` and pushes `route`
    // ("/groups/<id>/docs"); ends with the chosen file, or with none when
    // the pushed screen closes without one.
    static QCoro::Task<std::optional<DocFile>> start(QWidget* context, QString route);
    // Ends the open pick with `file` and closes the screens above the one
    // that started it. Does nothing while no pick is open.
    static void choose(QWidget* context, const DocFile& file);
    // Ends the open pick with none (sign-out); the screens stay as they are.
    static void cancel();
};

} // namespace quorvane
