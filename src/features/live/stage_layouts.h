#pragma once

#include "core/json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// The stage layouts: named lists of cells, as fractions of the stage area, for
// an exact number of people. The shipped ones come from the resource
// ":/assets/stage_layouts.json":
//   {"version": 1, "layouts": [{"id": "n2-pip", "n": 2, "name": "…",
//     "cells": [{"x": 0, "y": 0, "w": 1, "h": 1}, …]}, …]}
// Ids begin with "n", the count and "-"; an id holding "-pip" is a
// picture-in-picture layout, whose later cells only give the small picture's
// width. Counts the asset lacks get a generated grid "n<count>-grid".

namespace quorvane {

struct LayoutCell {
    double x = 0, y = 0, w = 0, h = 0;

    static LayoutCell fromJson(const Json& obj); // JsonTypeError on a wrong type
    Json toJson() const;
    bool operator==(const LayoutCell&) const = default;
};

struct StageLayout {
    QString id;
    int n = 0;
    QString name;
    QList<LayoutCell> cells;

    static StageLayout fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const StageLayout&) const = default;
};

struct StageLayoutSet {
    qint64 version = 0;
    QList<StageLayout> layouts;

    static StageLayoutSet fromJson(const Json& obj);
    Json toJson() const;
};

// Where the small pictures of a picture-in-picture layout sit; stored by name.
enum class PipCorner { bottomRight, bottomLeft, topRight, topLeft };
namespace pip_corner {
PipCorner byName(const std::optional<QString>& name); // bottomRight for anything unknown
QString name(PipCorner corner);
QString text(PipCorner corner); // "PipCorner.<name>"
} // namespace pip_corner

// The catalogue, one per process, on the UI thread.
class StageLayouts final {
public:
    static constexpr auto kAsset = ":/assets/stage_layouts.json";
    // No caller seats more people than this: a grid id from the server or the
    // settings naming more builds nothing.
    static constexpr int kMaxGridPeople = 64;

    // Fills the catalogue once; a failed or empty read leaves it empty and the
    // next load reads again. Never throws.
    static QCoro::Task<> load(QString path = QString::fromLatin1(kAsset));
    static const QList<StageLayout>& all();
    // Empties the catalogue, as at start.
    static void clear();

    static QList<StageLayout> forCount(int n);
    static StageLayout grid(int n);
    static std::optional<StageLayout> byId(const std::optional<QString>& id);
    static std::optional<StageLayout> pick(const std::optional<QString>& id, int n);
    static std::optional<StageLayout> pickCall(const std::optional<QString>& current,
                                               const std::optional<QString>& saved, int n);
    static bool isPip(const StageLayout& layout);

private:
    static std::optional<StageLayout> byIdFor(const std::optional<QString>& id, int n);
};

} // namespace quorvane
