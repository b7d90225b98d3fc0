#pragma once

#include "core/json.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <optional>

namespace quorvane {

class Session;

// Server parameters from "/params": a flat map of dotted keys, each lookup with
// the caller's own default so the client works when the server sends nothing.
class ParamsService final : public QObject {
    Q_OBJECT
public:
    explicit ParamsService(Session& session, QObject* parent = nullptr);

    // Never throws; a failed load keeps the previous values.
    QCoro::Task<> load();

    qint64 intOf(const QString& key, qint64 fallback) const;
    std::optional<QString> stringOf(const QString& key) const;
    QStringList listOf(const QString& key) const;
    const Json& values() const { return m_values; }

signals:
    void changed();

private:
    Session& m_session;
    Json m_values = Json::object();
};

} // namespace quorvane
