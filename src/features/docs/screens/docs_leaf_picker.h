#pragma once

#include "features/docs/doc_tree.h"
#include "ui/kit/screen_loader.h"

#include <QCoroTask>
#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quorvane {

class DocsService;

// The move picker: the user walks the activity-code tree of the group down
// from the topic's present code and chooses a level at the lowest level of
// the tree (a leaf code or a group extension) other than the present one.
// Loads crossed by quick taps: the newest started decides.
class DocsLeafPicker final : public QDialog {
    Q_OBJECT
public:
    DocsLeafPicker(DocsService& docs, QString groupId, QString caen, QWidget* parent = nullptr);

    // The code "Mută aici" gives; none until a valid target is shown.
    std::optional<QString> target() const;
    const QString& shownCode() const { return m_shown ? m_shown->caen : m_start; }
    QCoro::Task<> go(QString code);

private:
    struct Shown {
        QString caen;
        DocLevel level;
    };
    void rebuild();
    bool atLowest() const;

    DocsService& m_docs;
    QString m_groupId;
    QString m_start; // the topic's present code
    ScreenLoader<Shown> m_loader{*this, [this] { rebuild(); }};
    std::optional<Shown> m_shown;
    QWidget* m_path = nullptr;
    QLabel* m_hint = nullptr;
    QWidget* m_box = nullptr;
    QVBoxLayout* m_boxLayout = nullptr;
    QPushButton* m_here = nullptr;
};

// Opens the picker over `context`; the chosen code, none when cancelled.
QCoro::Task<std::optional<QString>> pickLeaf(QWidget* context, DocsService& docs, QString caen,
                                             QString groupId);

} // namespace quorvane
