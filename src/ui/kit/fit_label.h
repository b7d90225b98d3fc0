#pragma once

#include <QLabel>
#include <array>
#include <utility>

namespace quorvane {

// A plain-text label that never runs past the width it is given, for names,
// titles and messages of any length:
// - elide: one line, cut with "…" when it does not fit;
// - elideMiddle: the same, cut in the middle so that its end (a time) stays;
// - wrap: as many lines as it needs, broken between words and, for a word
//   longer than the line (a link, a row of letters), inside the word.
class FitLabel final : public QLabel {
    Q_OBJECT
public:
    enum class Fit { elide, elideMiddle, wrap };

    explicit FitLabel(const QString& text, Fit fit, QWidget* parent = nullptr);

    Fit fit() const { return m_fit; }
    // The lines as they are painted at the current width.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_fit == Fit::wrap; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QStringList linesFor(int width) const;
    // Drops the measures once the text, font or margins are no longer what they were taken for.
    void checkMeasures() const;

    Fit m_fit;
    // Measuring shapes the text: a long list of cards asks for the same
    // measures at every layout pass, so they are kept until the text changes.
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable QMargins m_measuredMargins;
    mutable QSize m_hint;
    mutable QSize m_minimumHint;
    // The last few widths asked for and their heights: layouts ask at more than one.
    mutable std::array<std::pair<int, int>, 4> m_heights{};
    mutable int m_nextHeight = 0;
};

} // namespace quorvane
