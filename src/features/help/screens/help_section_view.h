#pragma once

#include "features/help/help_doc.h"

#include <QWidget>

namespace quorvane {

// One section of the help document: its title, then each rule on its own row
// with its number ("1.", "2.", …) in a narrow column beside the text.
class HelpSectionView final : public QWidget {
    Q_OBJECT
public:
    enum class Style { page, sheet };

    explicit HelpSectionView(const HelpSection& section, Style style = Style::page,
                             QWidget* parent = nullptr);
};

} // namespace quorvane
