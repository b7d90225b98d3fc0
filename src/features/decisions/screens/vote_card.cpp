/*
 * Puts a widget into a frame with inner spacing of 14 pixels that paints its own background and
 * outline.
 */
#include "vote_card.h"

#include "ui/kit/theme.h"

#include <QFrame>
#include <QPainter>
#include <QVBoxLayout>

namespace quorvane {

namespace {

class VoteCardFrame final : public QFrame {
public:
    explicit VoteCardFrame(QWidget* child) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(14, 14, 14, 14);
        layout->addWidget(child);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Palette::of(Palette::border));
        p.setBrush(Palette::of(Palette::white));
        // Moving each side in by half a pixel centres the one-pixel outline on whole pixels, so
        // smoothing does not blur its straight edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

} // namespace

QFrame* voteCard(QWidget* child) {
    return new VoteCardFrame(child);
}

} // namespace quorvane
