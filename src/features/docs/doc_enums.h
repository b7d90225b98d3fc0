#pragma once

// The documents enumerations, travelling by their member names; a name the
// client does not know reads as `unknown`.

#include "core/json.h"

#include <QString>
#include <array>
#include <string_view>

namespace quorvane {

// The folder of a file inside a topic.
enum class DocFolder {
    draft,
    validated,
    groupDraft,
    finals,
    external,
    input,
    bibliography,
    unknown
};
template <> struct EnumNames<DocFolder> {
    static constexpr std::array<std::string_view, 7> names{
        "draft", "validated", "groupDraft", "finals", "external", "input", "bibliography"};
};
// The label the file and topic screens show.
QString docFolderLabel(DocFolder folder);

enum class DocFormat { docx, xlsx, pptx, txt, pdf, other, unknown };
template <> struct EnumNames<DocFormat> {
    static constexpr std::array<std::string_view, 6> names{"docx", "xlsx", "pptx",
                                                           "txt",  "pdf",  "other"};
};

// Where a file is published: the validation circuit or the group directly.
enum class DocCircuit { validators, group, unknown };
template <> struct EnumNames<DocCircuit> {
    static constexpr std::array<std::string_view, 2> names{"validators", "group"};
};

// Who a topic belongs to.
enum class TopicScope { local, hierarchical, private_, unknown };
template <> struct EnumNames<TopicScope> {
    static constexpr std::array<std::string_view, 3> names{"local", "hierarchical", "private"};
};
// "al grupului", "ierarhic", "privat", or "" for unknown.
QString topicScopeLabel(TopicScope scope);

enum class DocChoice { yes, no, unknown };
template <> struct EnumNames<DocChoice> {
    static constexpr std::array<std::string_view, 2> names{"yes", "no"};
};

} // namespace quorvane
