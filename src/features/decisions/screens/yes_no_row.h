#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace quorvane {

// A Yes and a No button side by side ("<prefix>-yes", "<prefix>-no"), the
// viewer's choice marked with a tick; both off while busy.
class YesNoRow final : public QWidget {
    Q_OBJECT
public:
    struct Args {
        QString keyPrefix;
        std::optional<QString> choice; // "yes" or "no"
        bool busy = false;
        std::function<void(const QString& choice)> onVote;
        QString yesLabel = QStringLiteral("Da");
    };

    explicit YesNoRow(Args args, QWidget* parent = nullptr);
};

} // namespace quorvane
