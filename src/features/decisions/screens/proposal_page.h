#pragma once

#include "core/generation.h"
#include "features/decisions/proposal_draft.h"

#include <QCoroTask>
#include <QMap>
#include <QWidget>
#include <exception>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;

namespace quorvane {

class BigButton;
class DocsService;
class KeyedRows;
class GroupsService;
class ParamsService;
class Session;
class Timers;

// "/groups/:id/votes/new": proposes a decision of the group. With a kind and
// a sub-kind other than "split" in the route it is a standard proposal (a
// reserved number, the server's fields and files); otherwise the member picks
// the kind and sub-kind and writes a title and a description. Pops with the
// new DecisionView once sent.
class ProposalPage final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        Session& session;
        GroupsService& groups;
        ParamsService* params = nullptr;
        DocsService* docs = nullptr;
        Timers* timers = nullptr;
    };

    ProposalPage(Services services, QString groupId, std::optional<ProposalKind> kind,
                 std::optional<QString> sub, QMap<QString, QString> query,
                 QWidget* parent = nullptr);

    const ProposalDraft& draft() const { return *m_draft; }
    const std::optional<QString>& error() const { return m_error; }
    bool sending() const { return m_sending; }

    QCoro::Task<> send();

private:
    QCoro::Task<> loadLevels();
    QCoro::Task<> loadDetail();
    QCoro::Task<> loadStd();
    QCoro::Task<> loadSplit();
    QCoro::Task<> openGogSheet();
    QCoro::Task<> chooseDoc(QString fileId);
    QCoro::Task<> pickFinalDoc();
    QCoro::Task<> attachDoc();
    QCoro::Task<std::optional<ChosenDoc>> pickGroupDoc(QString title);
    QCoro::Task<> addFiles();
    void pickSub(const QString& subkind);
    void fail(std::exception_ptr e);

    // Shows the draft: the sections whose choices changed are made again.
    void changed();
    void rebuild();
    void showBody();
    QString inputsKey() const;
    // The group's activity domains as the event inputs show them.
    QString domeniiShown() const;
    // The readiness or error line and the buttons, kept while typing.
    void syncBar();
    FieldFlags flags();

    QWidget* buildHeader();
    QWidget* buildKinds();
    QWidget* buildSubs();
    QWidget* buildLevel();
    QWidget* buildSecret();
    QWidget* buildInputs();
    QWidget* buildTitle();
    QWidget* buildStandardFields();
    QWidget* buildFreeExtras();

    Services m_services;
    std::shared_ptr<ProposalDraft> m_draft;
    bool m_sending = false;
    std::optional<QString> m_error;
    std::unique_ptr<FieldFlags> m_stdFlags; // standard mode, once the definitions arrived
    Generation m_docPicks;                  // the final document's loads, one per pick
    QScrollArea* m_scroll = nullptr;
    KeyedRows* m_rows = nullptr;
    QString m_shownDomenii;
    QLabel* m_note = nullptr;
    BigButton* m_cancel = nullptr;
    BigButton* m_send = nullptr;
};

} // namespace quorvane
