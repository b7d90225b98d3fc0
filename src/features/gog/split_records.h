#pragma once

// Wire format of a group's split: part of its members leave to form a new
// group. The split under way, whether the group may split now, and the body
// of the split vote. Keys are written in the order the fields are declared.

#include "features/groups/enum_text.h"
#include "features/groups/groups_records.h"

#include "core/json.h"
#include "core/user.h"

#include <QString>
#include <optional>
#include <vector>

namespace quorvane {

enum class SplitStatus { open, done, cancelled, unknown };
template <> struct EnumNames<SplitStatus> {
    static constexpr std::string_view type = "SplitStatus";
    static constexpr auto names = enumWireNames("open", "done", "cancelled");
    static_assert(names.size() == std::size_t(SplitStatus::unknown));
};

enum class SplitAnswer { asked, accepted, declined, unknown };
template <> struct EnumNames<SplitAnswer> {
    static constexpr std::string_view type = "SplitAnswer";
    static constexpr auto names = enumWireNames("asked", "accepted", "declined");
    static_assert(names.size() == std::size_t(SplitAnswer::unknown));
};

enum class SplitPath { normal, fast, unknown };
template <> struct EnumNames<SplitPath> {
    static constexpr std::string_view type = "SplitPath";
    static constexpr auto names = enumWireNames("normal", "fast");
    static_assert(names.size() == std::size_t(SplitPath::unknown));
};

struct SplitPerson {
    UserRef user;
    SplitAnswer answer = SplitAnswer::unknown;

    static SplitPerson fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const SplitPerson&) const = default;
};

// One split of a group: part of its members leave to form a new group.
struct SplitView {
    QString id;
    GroupRef fromGroup;
    QString name; // of the new group
    UserRef initiator;
    SplitStatus status = SplitStatus::unknown;
    SplitPath path = SplitPath::unknown;
    QString createdAt;
    std::vector<SplitPerson> people;
    qint64 minPeople = 0;
    qint64 maxPeople = 0;
    std::optional<QString> newGroupId;

    static SplitView fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const SplitView&) const = default;
};

// Whether and how the group may split now.
struct SplitInfo {
    bool allowed = false;
    std::optional<QString> reason; // why not, now
    std::optional<SplitPath> path;
    qint64 minPeople = 0;
    qint64 maxPeople = 0;
    std::optional<SplitView> open; // the split under way

    static SplitInfo fromJson(const Json& obj);
    Json toJson() const;
    bool operator==(const SplitInfo&) const = default;
};

// Body of the split vote.
struct SplitVoteReq {
    QString name; // of the group the split would make

    Json toJson() const;
};

} // namespace quorvane
