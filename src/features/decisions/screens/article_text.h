#pragma once

#include <QWidget>

namespace quorvane {

// An article as written: one line per paragraph, blank lines dropped, the
// first (its heading, "Art. 1.") heavy and the rest indented. A superseded
// text is grey and struck through.
class ArticleText final : public QWidget {
    Q_OBJECT
public:
    ArticleText(const QString& text, bool superseded, QWidget* parent = nullptr);
};

} // namespace quorvane
