#include "vault/conflict_copy_name.h"

#include <array>
#include <regex>

namespace pellix {
namespace {

// One engine's form. The groups are: the original's stem, then the device (0: none), the
// date and the time (0: none), each as YYYYMMDD/HHMMSS or with dashes.
struct CopyForm {
    std::string_view engine;
    // Text every name of this form holds: names without it skip the expression.
    std::string_view marker;
    std::regex pattern;
    int device_group;
    int date_group;
    int time_group;
};

const std::array<CopyForm, 3>& copy_forms() {
    static const std::array<CopyForm, 3> forms{{
        // Syncthing: NAME.sync-conflict-YYYYMMDD-HHMMSS-DEVICE.md
        {"Syncthing", ".sync-conflict-",
         std::regex(R"(^(.+)\.sync-conflict-(\d{8})-(\d{6})-([A-Za-z0-9]+)\.md$)"), 4, 2, 3},
        // Nextcloud and ownCloud: NAME (conflicted copy YYYY-MM-DD HHMMSS).md
        {"Nextcloud", " (conflicted copy ",
         std::regex(R"(^(.+) \(conflicted copy (\d{4}-\d{2}-\d{2}) (\d{6})\)\.md$)"), 0, 2, 3},
        // Dropbox: NAME (OWNER's conflicted copy YYYY-MM-DD).md, the apostrophe straight or
        // curly, sometimes with a number when the day already had a copy.
        {"Dropbox", " conflicted copy ",
         std::regex(
             R"(^(.+) \((.+?)(?:'|\xE2\x80\x99)s conflicted copy (\d{4}-\d{2}-\d{2})(?: \(\d+\))?\)\.md$)"),
         2, 3, 0},
    }};
    return forms;
}

// "20240315" or "2024-03-15" as "2024-03-15".
std::string dashed_date(const std::string& digits) {
    if (digits.size() != 8)
        return digits;
    return digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2);
}

// "093005" as "09:30:05".
std::string coloned_time(const std::string& digits) {
    return digits.substr(0, 2) + ":" + digits.substr(2, 2) + ":" + digits.substr(4, 2);
}

}  // namespace

bool may_name_conflict_copy(std::string_view text) {
    // The markers of copy_forms(), without building its expressions.
    for (const std::string_view marker :
         {".sync-conflict-", " (conflicted copy ", " conflicted copy "})
        if (text.find(marker) != std::string_view::npos)
            return true;
    return false;
}

std::optional<ConflictCopyName> parse_conflict_copy_name(std::string_view file_name) {
    if (!may_name_conflict_copy(file_name))
        return std::nullopt;
    for (const CopyForm& form : copy_forms()) {
        if (file_name.find(form.marker) == std::string_view::npos)
            continue;
        std::match_results<std::string_view::const_iterator> match;
        if (!std::regex_match(file_name.begin(), file_name.end(), match, form.pattern))
            continue;
        ConflictCopyName out;
        out.original_name = match[1].str() + ".md";
        out.engine = std::string(form.engine);
        if (form.device_group != 0)
            out.device = match[form.device_group].str();
        out.date = dashed_date(match[form.date_group].str());
        if (form.time_group != 0)
            out.date += " " + coloned_time(match[form.time_group].str());
        return out;
    }
    return std::nullopt;
}

}  // namespace pellix
