#pragma once

#include "features/groups/groups_records.h"
#include "live/screen_capture.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

namespace quorvane {

class LiveSession;
class ScreenFrame;

// The live's document control: closes the document this user presents, or
// lets the user pick one of a group's documents and presents it. A live of
// no group asks for the group first. Nothing changes when a page is left
// without a choice, when the calling view went, or when the live ended.
QCoro::Task<> liveDocument(QWidget* context, LiveSession& session, ScreenPick pick);

// "Documentele cărui grup?": one card per group of the user's cached
// memberships (pending ones too), in their order.
class GroupPickPage final : public QWidget {
    Q_OBJECT
public:
    explicit GroupPickPage(const std::vector<GroupView>& groups, QWidget* parent = nullptr);

    // Pushes the page over the one holding `context`; ends with the tapped
    // group's id, or with none when the page was left by its back control.
    static QCoro::Task<std::optional<QString>> pick(QWidget* context,
                                                    std::vector<GroupView> groups);

private:
    void choose(const QString& groupId);
    ScreenFrame* m_frame = nullptr;
};

} // namespace quorvane
