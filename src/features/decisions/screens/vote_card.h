#pragma once

class QWidget;
class QFrame;

namespace quorvane {

// The frame the decision screen's cards share: full width, white, a thin grey
// border, rounded corners, even inner spacing. The card takes the child over.
QFrame* voteCard(QWidget* child);

} // namespace quorvane
