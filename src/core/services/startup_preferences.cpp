/*
 * Reads the few preference fields needed at start-up straight from the JSON file. A missing
 * directory or file returns nothing silently, while a read or parse problem is logged first.
 * Parsing, the object check and the field conversions all report failure by throwing, and one
 * catch block turns each into an empty result, so no partly read record is returned.
 */
#include "services/startup_preferences.h"

#include "log.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace pellix {
namespace {

constexpr std::string_view kTarget = "pellix::preferences";

// A string or null field; any other type is a parse failure.
std::optional<std::string> optional_string(const nlohmann::json& doc, const char* key) {
    const auto it = doc.find(key);
    if (it == doc.end() || it->is_null())
        return std::nullopt;
    // Throws when the value is not a string; the catch in load_startup_preferences then drops the
    // whole record, not just this field.
    return it->get<std::string>();
}

}  // namespace

std::optional<StartupPreferences> load_startup_preferences(Platform& platform) {
    auto dir = platform.app_data_dir();
    if (!dir)
        return std::nullopt;
    const std::filesystem::path path = *dir / "preferences.json";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return std::nullopt;

    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    if (in)
        text << in.rdbuf();
    if (!in || in.bad()) {
        log::warn(kTarget, "Failed to read preferences from {}: {}", path.string(),
                  std::error_code(errno, std::generic_category()).message());
        return std::nullopt;
    }

    try {
        // An empty file also ends in the catch, since empty text is not valid JSON.
        const nlohmann::json doc = nlohmann::json::parse(text.str());
        if (!doc.is_object())
            throw std::runtime_error("expected a JSON object");
        // Other keys are not looked at, so a number under "theme" does not make this loader fail.
        StartupPreferences prefs;
        prefs.tasks_dir = optional_string(doc, "tasksDir");
        prefs.projects_dir = optional_string(doc, "projectsDir");
        prefs.areas_dir = optional_string(doc, "areasDir");
        prefs.quick_pane_shortcut = optional_string(doc, "quickPaneShortcut");
        if (auto it = doc.find("ignore"); it != doc.end() && !it->is_null())
            prefs.ignore = it->get<std::vector<std::string>>();
        return prefs;
    } catch (const std::exception& e) {
        log::warn(kTarget, "Failed to parse preferences: {}", e.what());
        return std::nullopt;
    }
}

}  // namespace pellix
