#include "params_service.h"

#include "core/session.h"

#include <QPointer>

namespace quorvane {

ParamsService::ParamsService(Session& session, QObject* parent)
    : QObject(parent), m_session(session) {}

QCoro::Task<> ParamsService::load() {
    QPointer<ParamsService> self(this);
    try {
        Json reply = co_await m_session.api().get(QStringLiteral("/params"));
        if (!self || !reply.is_object()) co_return;
        m_values = std::move(reply);
        emit changed();
    } catch (const std::exception&) {
    }
}

qint64 ParamsService::intOf(const QString& key, qint64 fallback) const {
    const std::string k = ss(key);
    const Json* v = read::find(m_values, k.c_str());
    if (!v) return fallback;
    return read::toInteger(*v, k.c_str());
}

std::optional<QString> ParamsService::stringOf(const QString& key) const {
    const std::string k = ss(key);
    const Json* v = read::find(m_values, k.c_str());
    if (!v || !v->is_string() || v->get_ref<const std::string&>().empty()) return std::nullopt;
    return qs(v->get<std::string>());
}

QStringList ParamsService::listOf(const QString& key) const {
    const std::string k = ss(key);
    const Json* v = read::find(m_values, k.c_str());
    if (!v) return {};
    if (!v->is_array())
        throw JsonTypeError(QStringLiteral("Parametrul \"%1\" nu este o listă.").arg(key));
    return read::textForms(*v);
}

} // namespace quorvane
