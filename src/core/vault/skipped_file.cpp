#include "vault/skipped_file.h"

#include "fs/text_file.h"
#include "vault/entity_parser.h"
#include "vault/front_matter.h"
#include "vault/yaml_document.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace pellix {
namespace {

std::string_view reason_name(SkippedFile::Reason reason) {
    switch (reason) {
        case SkippedFile::Reason::ParseError:
            return "parseError";
        case SkippedFile::Reason::NoFrontMatter:
            return "noFrontMatter";
        case SkippedFile::Reason::InvalidFields:
            return "invalidFields";
        case SkippedFile::Reason::Unreadable:
            return "unreadable";
        case SkippedFile::Reason::NotUtf8:
            return "notUtf8";
        case SkippedFile::Reason::NameNotUtf8:
            return "nameNotUtf8";
        case SkippedFile::Reason::TooLarge:
            return "tooLarge";
        case SkippedFile::Reason::OverLimit:
            return "overLimit";
        case SkippedFile::Reason::InvalidIgnorePattern:
            return "invalidIgnorePattern";
        case SkippedFile::Reason::MergeConflict:
            return "mergeConflict";
        case SkippedFile::Reason::SyncConflict:
            return "syncConflict";
        case SkippedFile::Reason::InvalidRecurrence:
            return "invalidRecurrence";
        case SkippedFile::Reason::InvalidReminder:
            return "invalidReminder";
    }
    return "unreadable";
}

// The YAML reader reports "yaml-cpp: error at line L, column C: what", counted from 1 within
// the front matter; the front matter starts on the file's second line.
void place_yaml_error(SkippedFile& out, const std::string& error) {
    int line = 0;
    int column = 0;
    int consumed = 0;
    if (std::sscanf(error.c_str(), "yaml-cpp: error at line %d, column %d: %n", &line, &column,
                    &consumed) == 2 &&
        consumed > 0) {
        out.line = line + 1;
        out.column = column;
        out.message = error.substr(static_cast<std::size_t>(consumed));
    } else {
        out.message = error;
    }
}

// The file line (counted from 1) of the first merge conflict marker in the front matter, 0
// when there is none. The front matter starts on the file's second line.
int merge_marker_line(std::string_view front_matter) {
    int line = 2;
    for (std::size_t start = 0; start < front_matter.size(); ++line) {
        const std::size_t end = std::min(front_matter.find('\n', start), front_matter.size());
        const std::string_view text = front_matter.substr(start, end - start);
        for (const std::string_view marker : {"<<<<<<<", "=======", ">>>>>>>"})
            if (text.starts_with(marker) &&
                (text.size() == marker.size() || text[marker.size()] == ' ' ||
                 text[marker.size()] == '\r'))
                return line;
        start = end + 1;
    }
    return 0;
}

}  // namespace

SkippedFile explain_skipped_file(EntityKind kind, const std::string& path,
                                 const VaultError& error) {
    SkippedFile out;
    out.path = path;
    if (error.kind != VaultErrorKind::ParseError) {
        // Reading again through the scan's own reader tells a file too large or not UTF-8
        // from one the system refused; it opens UTF-8 paths the same way on every system.
        out.message = error.message;
        if (auto again = read_utf8_file(path); !again) {
            if (again.error().kind == TextFileError::Kind::TooLarge)
                out.reason = SkippedFile::Reason::TooLarge;
            else if (again.error().kind == TextFileError::Kind::NotUtf8)
                out.reason = SkippedFile::Reason::NotUtf8;
        }
        return out;
    }
    auto text = read_utf8_file(path);
    if (!text) {
        out.message = text.error().message;
        return out;
    }
    const SplitFile split = split_front_matter(*text);
    if (!split.front_matter) {
        out.reason = SkippedFile::Reason::NoFrontMatter;
        return out;
    }
    if (const int line = merge_marker_line(*split.front_matter); line != 0) {
        // A merge left both sides in the file: the YAML reader's complaint would hide that.
        out.reason = SkippedFile::Reason::MergeConflict;
        out.message = "unresolved merge conflict";
        out.line = line;
        out.column = 1;
        return out;
    }
    auto document = YamlDocument::parse(*split.front_matter);
    if (!document) {
        out.reason = SkippedFile::Reason::ParseError;
        place_yaml_error(out, document.error());
        return out;
    }
    out.reason = SkippedFile::Reason::InvalidFields;
    out.message = describe_field_problem(kind, *split.front_matter).value_or("");
    return out;
}

nlohmann::ordered_json to_json(const SkippedFile& file) {
    return {
        {"reason", reason_name(file.reason)},
        {"path", file.path},
        {"message", file.message},
        {"line", file.line},
        {"column", file.column},
    };
}

}  // namespace pellix
