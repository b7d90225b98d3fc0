/*
 * Loads a channel's moderators and bans and sends the edits to them, turning loosely typed JSON
 * into records for the screens. Both loads reject a reply that is not an array, then convert it
 * item by item; an unusable id leaves a gap in its record instead of failing the list. The removal
 * calls put an id taken from such a record into the request path. Failures leave the coroutines as
 * exceptions for the caller to catch.
 */
#include "channel_lists.h"

#include "core/api.h"
#include "core/failure.h"
#include "core/route_path.h"

#include <QLoggingCategory>
#include <cmath>

namespace quorvane {

Q_LOGGING_CATEGORY(lcChannel, "quorvane.creator.channel")

namespace {

const Json& asObject(const Json& item) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const Json empty = Json::object();
    return item.is_object() ? item : empty;
}

// A list reply, or the failure a caller shows.
const Json& requireList(const Json& reply) {
    if (!reply.is_array())
        throw Failure(QStringLiteral("Răspuns neașteptat de la server: lipsește lista."));
    return reply;
}

} // namespace

std::optional<qint64> wholeNumber(const Json& value) {
    if (value.is_number_integer()) {
        // get<qint64>() does not check the range, so an unsigned value above the limit is refused
        // before the conversion.
        if (value.is_number_unsigned() && value.get<quint64>() > quint64(read::kIntegerMax))
            return std::nullopt;
        return value.get<qint64>();
    }
    if (!value.is_number_float()) return std::nullopt;
    const double d = value.get<double>();
    // 2^63 is the first real beyond qint64; below it every whole real fits.
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(d);
}

ChannelModerator ChannelModerator::fromJson(const Json& item) {
    const Json& o = asObject(item);
    ChannelModerator m;
    m.username = read::text(o, "username");
    const Json* id = read::find(o, "userId");
    if (id) {
        // 7 and 7.0 both give userId 7 and removalId "7"; the text "7" gives the removalId alone.
        m.userId = wholeNumber(*id);
        if (m.userId)
            m.removalId = QString::number(*m.userId);
        else if (id->is_string())
            m.removalId = qs(id->get<std::string>());
    }
    if (m.removalId.isEmpty())
        qCInfo(lcChannel) << "a moderator without a usable user id is not offered for removal:"
                          << (id ? jsonText(*id) : QStringLiteral("(none)"));
    return m;
}

ChannelBan ChannelBan::fromJson(const Json& item) {
    const Json& o = asObject(item);
    ChannelBan b;
    b.username = read::text(o, "username");
    const Json* permanent = read::find(o, "permanent");
    // get<bool>() throws on any other type, so the type is tested first. A missing, text or
    // numeric value counts as not permanent.
    b.permanent = permanent && permanent->is_boolean() && permanent->get<bool>();
    const Json* id = read::find(o, "id");
    b.id = id ? wholeNumber(*id) : std::nullopt;
    if (!b.id)
        qCInfo(lcChannel) << "a ban without a whole-number id cannot be lifted:"
                          << (id ? jsonText(*id) : QStringLiteral("(none)"));
    return b;
}

namespace channel {

// Paths are named outside the coroutines: g++ 12 mishandles literals' temporaries there.
const QString kModerators = QStringLiteral("/channel/moderators");
const QString kBans = QStringLiteral("/channel/bans");

QCoro::Task<QList<ChannelModerator>> moderators(Api& api) {
    const Json reply = co_await api.get(kModerators);
    QList<ChannelModerator> out;
    // requireList() hands back a reference to its argument, so the reply has to be a named local
    // that outlives the loop.
    for (const Json& item : requireList(reply))
        out << ChannelModerator::fromJson(item);
    co_return out;
}

QCoro::Task<QList<ChannelBan>> bans(Api& api) {
    const Json reply = co_await api.get(kBans);
    QList<ChannelBan> out;
    for (const Json& item : requireList(reply))
        out << ChannelBan::fromJson(item);
    co_return out;
}

// The name is taken by value, so the coroutine's frame holds its own copy, while the Api is only
// referenced and must outlive the request.
QCoro::Task<> addModerator(Api& api, QString username) {
    Json body{{"username", ss(username.trimmed())}};
    co_await api.post(kModerators, std::move(body));
}

QCoro::Task<> removeModerator(Api& api, QString removalId) {
    const QString path = RoutePath(kModerators).id(removalId);
    co_await api.del(path);
}

QCoro::Task<> unban(Api& api, qint64 banId) {
    const QString path = RoutePath(kBans).id(QString::number(banId));
    co_await api.del(path);
}

} // namespace channel

} // namespace quorvane
