#pragma once

#include "features/decisions/final_doc.h"
#include "features/groups/groups_records.h"

#include <QCoroTask>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace quorvane {

class Api;
class FieldFlags;
class Timers;

// The inputs of a document proposal. The composer owns every value below and
// rebuilds the view after each callback.
struct DocInputsProps {
    const FieldFlags* flags = nullptr; // none: FieldFlags::none()
    QString subkind;
    Api* api = nullptr;       // for the CAEN tree
    Timers* timers = nullptr; // for the CAEN tree's search
    std::optional<QString> cod;
    std::function<void(const QString&)> onCod;
    QString name;
    std::function<void(const QString&)> onName;
    std::optional<ChosenDoc> doc;
    std::function<void()> onChooseDoc;
    std::optional<QString> finalNote;
    std::optional<QString> adoptTopicName;
    std::optional<QString> projectName;
    std::vector<Member> members;
    QSet<QString> drafters;
    std::function<void(QSet<QString>)> onDrafters;
    QSet<QString> validators;
    std::function<void(QSet<QString>)> onValidators;
    qint64 peopleMax = 1; // "vote.docPeopleMax"
    bool mustValidate = false;
    std::function<void(bool)> onMustValidate;
    bool leader = false;
    QString voteMode = QStringLiteral("intreg");
    std::function<void(const QString&)> onVoteMode;
};

class DocInputs final : public QWidget {
    Q_OBJECT
public:
    explicit DocInputs(DocInputsProps props, QWidget* parent = nullptr);

private:
    QCoro::Task<> pickCode();
    const FieldFlags& flags() const;

    DocInputsProps m_props;
};

} // namespace quorvane
