#pragma once

#include "vault/yaml_document.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pellix {

// How far the lines of a changed entry reach.
enum class EntryReach {
    // From its key line to its last value line: comments and blank lines after it stay where
    // they are.
    Content,
    // Up to the next entry's key line: a removed entry takes the comments and blank lines that
    // follow it along, a replaced entry drops them.
    UpToNextKey,
};

// How a replaced one-line scalar is written.
enum class ValueStyle {
    // Only the value's own bytes change where the old and the new value are one-line scalars:
    // the quoting and a comment after the value stay. Other entries are written anew.
    Kept,
    // The entry's lines are written anew by the emitter.
    Emitted,
};

// The root mapping's entries as parsed, before an edit changed the document.
using MappingEntries = std::vector<std::pair<YamlNode*, YamlNode*>>;

// Rewrites a front matter line by line: an entry whose value the edit replaced gets new lines
// where its old ones stood, a removed entry loses its lines, a new entry is appended at the end,
// and every other byte (comments, blank lines, quoting, line endings) stays as it was.
//
// `region` is the front matter's original text (each line with its own ending); the document
// was parsed from its LF form and `before` holds its root entries as parsed; the document's
// root now holds the intended entries. New lines end with `eol`. Nothing when the layout is not
// one that can be edited line by line (a flow mapping at the top, an entry sharing a line).
// The caller checks the result by reading it back.
std::optional<std::string> splice_front_matter(std::string_view region,
                                               const MappingEntries& before,
                                               const YamlNode& intended, std::string_view eol,
                                               EntryReach reach,
                                               ValueStyle style = ValueStyle::Emitted);

// Converts LF line endings to `eol` (a lone LF or CR LF); CR LF pairs already there stay.
std::string with_line_endings(std::string_view text, std::string_view eol);

}  // namespace pellix
