#pragma once

#include "core/json.h"
#include "core/live_records.h"
#include "core/timers.h"

#include <QCoroTask>
#include <QWidget>
#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace quorvane {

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
    const std::vector<LiveInfo>& lives() const { return m_lives; }
    bool searched() const { return m_searched; }

private:
    void onEdited(const QString& text);
    void draw();

    Session& m_session;
    QLineEdit* m_field = nullptr;
    QVBoxLayout* m_results = nullptr;
    std::vector<LiveInfo> m_lives;
    std::vector<Json> m_creators;
    bool m_searched = false;
    quint64 m_asked = 0;
    Timer m_debounce;
};

} // namespace quorvane
