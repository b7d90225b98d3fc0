#pragma once

// Replies and bodies of the activity-domain (CAEN) endpoints: the nodes of the
// tree, the groups that work on a code, one level as the server answers it,
// and the body that saves a group's codes.

#include "features/groups/dom_cod.h"

#include "core/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quorvane {

// One node of the tree (section, division, group or class).
struct DomCaen {
    QString cod;
    std::optional<QString> parinte;
    QString eticheta;
    QString nume;
    bool frunza = false; // a class: no children
    qint64 grupuri = 0;  // groups working on this code

    static DomCaen fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DomCaen&) const = default;
};

// A group that works on a code.
struct DomGrup {
    QString id;
    QString nume;
    qint64 membri = 0;
    std::optional<QString> lider;
    bool membru = false; // the signed-in user is a member
    std::vector<DomCod> coduri;

    static DomGrup fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DomGrup&) const = default;
};

// One level of the tree: the path to the asked code (the code last, empty for
// the root), its children and the groups working on it.
struct DomNivel {
    std::vector<DomCaen> drum;
    std::vector<DomCaen> copii;
    std::vector<DomGrup> grupuri;

    static DomNivel fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const DomNivel&) const = default;
};

// Body that replaces a group's codes; only the codes travel.
struct DomeniiReq {
    QStringList coduri;

    Json toJson() const;
};

} // namespace quorvane
