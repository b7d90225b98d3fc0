#pragma once

#include <QString>

namespace quorvane {

// What the documents tree holds cut or copied; replaced whole.
struct DocsClip {
    QString groupId;      // pasting is offered only inside this group
    bool project = false; // a project, else a topic
    QString id;
    QString name;
    bool cut = false; // pasting moves it and empties the clipboard

    bool operator==(const DocsClip&) const = default;
};

} // namespace quorvane
