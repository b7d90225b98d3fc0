#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QPlainTextEdit;

namespace quorvane {

// The form for an amendment or a common form: abrogate the article, or
// write its new text (the field belongs to the caller and outlives the
// editor), then save, and withdraw where the caller offers it.
class ArticleEditor final : public QWidget {
    Q_OBJECT
public:
    struct Args {
        QString keyPrefix;
        QPlainTextEdit* field = nullptr;
        bool abrogate = false;
        std::function<void(bool)> onAbrogate;
        bool busy = false;
        std::function<void()> onSave;
        std::function<void()> onWithdraw; // empty: no "Retrage"
        QString fieldLabel;
    };

    explicit ArticleEditor(Args args, QWidget* parent = nullptr);
};

} // namespace quorvane
