#pragma once

#include <QPointer>
#include <QWidget>

namespace quorvane {

// The body of every screen: the child centred in the space available and at
// most maxWidth wide. Without wrapHeight the body takes all the height it is
// given and a shorter child sits in its middle; with it, the body is as tall
// as the child.
class PhoneBody final : public QWidget {
    Q_OBJECT
public:
    struct Args {
        QWidget* child = nullptr;
        int maxWidth = 520;
        bool wrapHeight = false;
    };

    explicit PhoneBody(Args args, QWidget* parent = nullptr);
    PhoneBody(QWidget* child, int maxWidth = 520, bool wrapHeight = false,
              QWidget* parent = nullptr)
        : PhoneBody(Args{child, maxWidth, wrapHeight}, parent) {}

    QWidget* child() const { return m_child; }
    int maxWidth() const { return m_maxWidth; }
    bool wrapHeight() const { return m_wrapHeight; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wrapHeight; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    int childHeightFor(int width) const;
    void place();

    QPointer<QWidget> m_child;
    int m_maxWidth;
    bool m_wrapHeight;
};

} // namespace quorvane
