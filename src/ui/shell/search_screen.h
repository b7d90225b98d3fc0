#pragma once

#include "core/json.h"
#include "core/live_records.h"
#include "core/timers.h"
#include "ui/kit/screen_loader.h"

#include <QCoroTask>
#include <QWidget>
#include <vector>

class QLineEdit;

namespace quorvane {

class KeyedRows;
class Session;

// "/search": lives and creators matching the typed text, asked 350 ms after the
// last keystroke; only the answer to the newest text is shown.
class SearchScreen final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 350;
    static const QStringList& suggestions();

    explicit SearchScreen(Session& session, QWidget* parent = nullptr);
    ~SearchScreen() override;

    QCoro::Task<> search(QString text);
    const std::vector<LiveInfo>& lives() const {
        return m_found.value ? m_found.value->lives : m_none.lives;
    }
    bool searched() const { return m_found.value.has_value(); }

private:
    struct Found {
        std::vector<LiveInfo> lives;
        std::vector<Json> creators;
    };

    void onEdited(const QString& text);
    void draw();

    Session& m_session;
    QLineEdit* m_field = nullptr;
    KeyedRows* m_results = nullptr;
    const Found m_none;
    QString m_asked; // the newest text asked
    ScreenLoader<Found> m_found{*this, [this] { draw(); }};
    Timer m_debounce;
};

} // namespace quorvane
