#pragma once

#include "core/timers.h"
#include "features/domenii/dom_records.h"
#include "ui/kit/screen_loader.h"
#include "ui/router/refresh_on_return.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace quorvane {

class Api;
class KeyedRows;
class TopBar;

// "<cod> · <eticheta>": how a code is named in titles and rows.
QString domCodText(const QString& cod, const QString& eticheta);
// "niciun grup", "1 grup", "<n> grupuri".
QString domGroupsCount(qint64 n);

// One level of the activity-domain (CAEN) tree: the codes below the current
// one with their groups counts, and the groups working on the code itself; a
// search narrows the codes. In pick mode every code can be chosen, and the
// choice travels back through every level opened above the first.
class DomeniiScreen final : public QWidget, public RefreshOnReturn {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 350;

    DomeniiScreen(Api& api, QString cod, bool pick, Timers& timers, QWidget* parent = nullptr);
    ~DomeniiScreen() override;

    const std::optional<DomNivel>& level() const { return m_loader.value; }
    const std::optional<QString>& error() const { return m_loader.error; }
    QString title() const;

    // The search field changed.
    void setQuery(const QString& text);

protected:
    void refreshOnReturn() override { load(); }

private:
    QCoro::Task<> load();
    QCoro::Task<> openChild(DomCaen child);
    void choose(const DomCaen& node);
    void rebuild();
    std::optional<DomCaen> current() const;

    Api& m_api;
    QString m_cod;
    bool m_pick;
    Timers& m_timers;
    QString m_query;
    Timer m_debounce;
    ScreenLoader<DomNivel> m_loader{*this, [this] { rebuild(); }};

    TopBar* m_bar = nullptr;
    QLineEdit* m_search = nullptr;
    KeyedRows* m_rows = nullptr;
};

// Lets the user pick a code: opens the tree at its root in pick mode above the
// page of `context` and completes with the chosen node, or none.
QCoro::Task<std::optional<DomCaen>> pickDomeniu(QWidget* context, Api& api, Timers& timers);

} // namespace quorvane
