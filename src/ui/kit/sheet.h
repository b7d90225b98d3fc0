#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <any>
#include <functional>
#include <memory>
#include <optional>

namespace quorvane {

class SheetResult;

// A modal panel over the window, rising from its bottom edge. It closes with a
// value (close) or without one (dismiss: the close button, Escape, a click on
// the dimmed page). A guard lets the content refuse to be dismissed.
class Sheet final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // Lets the sheet take the height of its content up to the full window;
        // otherwise it stops at about half of it and scrolls.
        bool isScrollControlled = false;
        // Passed on as it is; absent leaves the theme's choice (no handle here).
        std::optional<bool> showDragHandle{};
    };

    // The sheet that holds `inside`, or null.
    static Sheet* of(const QWidget* inside);
    // The sheets open over `window`'s window, lowest first.
    static QList<Sheet*> openOver(const QWidget* window);

    void close(std::any value);
    // Closes without a value unless the guard refuses; true when it closed.
    bool dismiss();
    void setDismissGuard(std::function<bool()> mayDismiss) { m_mayDismiss = std::move(mayDismiss); }

    QWidget* content() const { return m_content; }
    // The widget the sheet was opened from: what lies under the sheet (the
    // router of that page, for one) is found through it. When that widget is
    // gone (its page rebuilt it), the nearest of its holders still there.
    QWidget* opener() const;
    QWidget* panel() const { return m_panel; }

    ~Sheet() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend QCoro::Task<std::optional<std::any>> openSheet(QWidget*, std::function<QWidget*()>,
                                                          Options);
    Sheet(QWidget* window, QWidget* opener, QWidget* content, Options options, SheetResult* result);
    void layoutPanel();
    void finish(std::optional<std::any> value);

    QWidget* m_panel = nullptr;
    QWidget* m_content = nullptr;
    Options m_options;
    QPointer<SheetResult> m_result;
    QPointer<QWidget> m_focusBefore;
    QList<QPointer<QWidget>> m_openedFrom; // the opener, then its holders outwards
    std::function<bool()> m_mayDismiss;
    bool m_finished = false;
};

// Opens the builder's view in a sheet over the window of `context` and completes
// with the value the sheet closes with (none when dismissed, or when there is
// no window to open it over).
QCoro::Task<std::optional<std::any>> openSheet(QWidget* context, std::function<QWidget*()> builder,
                                               Sheet::Options options = {});

template <typename T>
QCoro::Task<std::optional<T>> showSheet(QWidget* context, std::function<QWidget*()> builder,
                                        Sheet::Options options = {}) {
    auto value = co_await openSheet(context, std::move(builder), options);
    if (!value) co_return std::nullopt;
    if (const T* typed = std::any_cast<T>(&*value)) co_return T(*typed);
    co_return std::nullopt;
}

// Closes the sheet that holds `inside` with a value; false when it is in none.
template <typename T> bool closeSheet(QWidget* inside, T value) {
    Sheet* sheet = Sheet::of(inside);
    if (!sheet) return false;
    sheet->close(std::any(std::move(value)));
    return true;
}

} // namespace quorvane
