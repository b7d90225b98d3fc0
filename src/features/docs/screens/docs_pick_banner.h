#pragma once

#include <QWidget>

namespace quorvane {

// The band the tree and topic screens show under their top bar while a
// document pick is open; it takes no space otherwise.
class DocsPickBanner final : public QWidget {
    Q_OBJECT
public:
    explicit DocsPickBanner(QWidget* parent = nullptr);

    static inline const QString kText = QStringLiteral(
        "Alege documentul de arătat în live: deschide topicul, apoi „Arată în live”.");
};

} // namespace quorvane
