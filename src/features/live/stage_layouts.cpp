#include "stage_layouts.h"

#include <QFile>
#include <QRegularExpression>
#include <cmath>

namespace quorvane {

namespace {

QList<StageLayout>& catalogue() {
    static QList<StageLayout> layouts;
    return layouts;
}

int countOf(const Json& obj, const char* key) {
    const Json* v = read::find(obj, key);
    if (!v) return 0;
    if (!v->is_number()) read::toInteger(*v, key); // throws the type error
    return read::clampedInt(*v).value_or(0);
}

const Json& emptyObject() {
    static const Json empty = Json::object();
    return empty;
}

// A list under key: missing, null or not a list reads empty; an element that
// is not an object reads as the defaults.
template <typename R> QList<R> listAt(const Json& obj, const char* key) {
    QList<R> out;
    const Json* v = read::find(obj, key);
    if (!v || !v->is_array()) return out;
    for (const auto& item : *v)
        out.push_back(R::fromJson(item.is_object() ? item : emptyObject()));
    return out;
}

// The count a generated grid's id names, when the id has that form: 0 when
// the digits do not fit a 64-bit integer or name no one.
std::optional<qint64> gridCount(const QString& id) {
    static const QRegularExpression gridId(QStringLiteral("^n([0-9]+)-grid$"));
    const auto m = gridId.match(id);
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const qint64 n = m.captured(1).toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

LayoutCell LayoutCell::fromJson(const Json& obj) {
    return {read::real(obj, "x"), read::real(obj, "y"), read::real(obj, "w"), read::real(obj, "h")};
}

Json LayoutCell::toJson() const {
    return Json{{"x", x}, {"y", y}, {"w", w}, {"h", h}};
}

StageLayout StageLayout::fromJson(const Json& obj) {
    StageLayout l;
    l.id = read::text(obj, "id");
    l.n = countOf(obj, "n");
    l.name = read::text(obj, "name");
    l.cells = listAt<LayoutCell>(obj, "cells");
    return l;
}

Json StageLayout::toJson() const {
    Json list = Json::array();
    for (const auto& c : cells)
        list.push_back(c.toJson());
    return Json{{"id", ss(id)}, {"n", n}, {"name", ss(name)}, {"cells", list}};
}

StageLayoutSet StageLayoutSet::fromJson(const Json& obj) {
    StageLayoutSet s;
    if (const Json* v = read::find(obj, "version"); v && !v->is_number())
        read::toInteger(*v, "version");
    s.version = read::integer(obj, "version");
    s.layouts = listAt<StageLayout>(obj, "layouts");
    return s;
}

Json StageLayoutSet::toJson() const {
    Json list = Json::array();
    for (const auto& l : layouts)
        list.push_back(l.toJson());
    return Json{{"version", version}, {"layouts", list}};
}

namespace pip_corner {

namespace {
constexpr std::array kNames{"bottomRight", "bottomLeft", "topRight", "topLeft"};
}

PipCorner byName(const std::optional<QString>& name) {
    if (name)
        for (std::size_t i = 0; i < kNames.size(); ++i)
            if (*name == QLatin1String(kNames[i])) return PipCorner(i);
    return PipCorner::bottomRight;
}

QString name(PipCorner corner) {
    return QString::fromLatin1(kNames[std::size_t(corner)]);
}

QString text(PipCorner corner) {
    return QStringLiteral("PipCorner.") + name(corner);
}

} // namespace pip_corner

QCoro::Task<> StageLayouts::load(QString path) {
    if (!catalogue().isEmpty()) co_return;
    QList<StageLayout> layouts;
    try {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const Json doc = parseJson(file.readAll());
            if (doc.is_object()) layouts = StageLayoutSet::fromJson(doc).layouts;
        }
    } catch (const std::exception&) {
        layouts.clear();
    }
    catalogue() = layouts;
}

const QList<StageLayout>& StageLayouts::all() {
    return catalogue();
}

void StageLayouts::clear() {
    catalogue().clear();
}

QList<StageLayout> StageLayouts::forCount(int n) {
    QList<StageLayout> out;
    for (const auto& l : catalogue())
        if (l.n == n) out.push_back(l);
    if (out.isEmpty() && n >= 1) out.push_back(grid(n));
    return out;
}

StageLayout StageLayouts::grid(int n) {
    StageLayout l;
    l.id = QStringLiteral("n%1-grid").arg(n);
    l.n = n;
    l.name = QStringLiteral("Grilă");
    if (n < 1) return l;
    const int cols = int(std::ceil(std::sqrt(double(n))));
    const int rows = int(std::ceil(double(n) / double(cols)));
    for (int i = 0; i < rows; ++i) {
        const int k = std::min(cols, n - cols * i);
        for (int j = 0; j < k; ++j)
            l.cells.push_back({double(j) / k, double(i) / rows, 1.0 / k, 1.0 / rows});
    }
    return l;
}

std::optional<StageLayout> StageLayouts::byId(const std::optional<QString>& id) {
    const QString text = id.value_or(QString());
    for (const auto& l : catalogue())
        if (l.id == text) return l;
    const auto n = gridCount(text);
    if (n && *n > 0 && *n <= kMaxGridPeople) return grid(int(*n));
    return std::nullopt;
}

// byId for a stage of n people: a grid id naming another count is passed
// over before anything is built.
std::optional<StageLayout> StageLayouts::byIdFor(const std::optional<QString>& id, int n) {
    const QString text = id.value_or(QString());
    for (const auto& l : catalogue())
        if (l.id == text) return l.n == n ? std::optional(l) : std::nullopt;
    const auto count = gridCount(text);
    if (count && *count == n && n > 0) return grid(n);
    return std::nullopt;
}

std::optional<StageLayout> StageLayouts::pick(const std::optional<QString>& id, int n) {
    if (auto l = byIdFor(id, n)) return l;
    const auto offered = forCount(n);
    if (offered.isEmpty()) return std::nullopt;
    return offered.first();
}

std::optional<StageLayout> StageLayouts::pickCall(const std::optional<QString>& current,
                                                  const std::optional<QString>& saved, int n) {
    std::vector<std::optional<QString>> candidates{current, saved};
    if (n == 2) candidates.emplace_back(QStringLiteral("n2-pip"));
    for (const auto& c : candidates)
        if (c)
            if (auto l = byIdFor(c, n)) return l;
    return pick(std::nullopt, n);
}

bool StageLayouts::isPip(const StageLayout& layout) {
    return layout.id.contains(QLatin1String("-pip"));
}

} // namespace quorvane
