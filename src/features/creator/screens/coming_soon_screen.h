#pragma once

#include <QWidget>

namespace quorvane {

// "/soon/:title": a page not in this version, under the title it was opened with.
class ComingSoonScreen final : public QWidget {
    Q_OBJECT
public:
    explicit ComingSoonScreen(const QString& title, QWidget* parent = nullptr);
};

} // namespace quorvane
