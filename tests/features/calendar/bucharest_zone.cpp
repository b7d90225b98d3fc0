// The calendar's tests read local time as Romania's, so the days when the
// clocks change fall where the tests expect them.
#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace {
const bool zoneSet = [] {
    qputenv("TZ", QByteArray("Europe/Bucharest"));
    tzset();
    return true;
}();
} // namespace
