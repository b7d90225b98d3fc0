#pragma once

#include <QCoroTask>
#include <QWidget>

namespace quorvane {

// The page where the user validates their own place ("Locația mea"). For now it
// only says the page is coming; it closes with false, as the user validated
// nothing there.
class LocValidarePage final : public QWidget {
    Q_OBJECT
public:
    explicit LocValidarePage(QWidget* parent = nullptr);

    // Closes the page with whether a place was validated or deleted here.
    void close(bool changed);
    bool changed() const { return m_changed; }

private:
    bool m_changed = false;
};

// Opens the validation page above the page of `context` and completes, when it
// closes, with true only when a place was validated (or deleted) there.
QCoro::Task<bool> openMyLocation(QWidget* context);

} // namespace quorvane
