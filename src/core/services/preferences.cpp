/*
 * Converts preference records to and from JSON and holds the rule for theme names. Both directions
 * spell out the same nine keys, so adding or renaming one means changing both functions. Reading
 * starts from a default record and fills it key by key; it checks the theme's JSON type but not
 * its value, so a caller that cares about the value has to use is_valid_theme as well.
 */
#include "services/preferences.h"

#include "services/json_fields.h"

#include <fmt/format.h>

namespace pellix {

bool is_valid_theme(const std::string& theme) {
    return theme == "light" || theme == "dark" || theme == "system";
}

nlohmann::ordered_json to_json(const AppPreferences& p) {
    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // keys in the output.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["theme"] = p.theme;
    json["quickPaneShortcut"] = json_or_null(p.quick_pane_shortcut);
    json["language"] = json_or_null(p.language);
    json["tasksDir"] = json_or_null(p.tasks_dir);
    json["areasDir"] = json_or_null(p.areas_dir);
    json["projectsDir"] = json_or_null(p.projects_dir);
    json["ignore"] = json_or_null(p.ignore);
    json["showObsidianFeatures"] = json_or_null(p.show_obsidian_features);
    json["permanentDeleteTasks"] = json_or_null(p.permanent_delete_tasks);
    return json;
}

std::expected<AppPreferences, std::string> preferences_from_json(const nlohmann::json& json) {
    if (!json.is_object())
        return std::unexpected(
            fmt::format("invalid type: {}, expected a preferences object", json.type_name()));
    AppPreferences p;
    // Unlike the other keys the theme is never null: a present null is a wrong type.
    if (const auto it = json.find("theme"); it != json.end()) {
        if (!it->is_string())
            return std::unexpected(wrong_type_text("theme", "a string", *it));
        p.theme = it->get<std::string>();
    }
    // Every key is read; the first wrong one in table order gives the reason.
    const auto read = [&json]<typename T>(auto reader, std::string_view key,
                                          std::optional<T>& out) -> std::optional<std::string> {
        auto value = reader(json, key);
        if (!value)
            return value.error();
        // A missing or null key arrives here as an empty optional, which is stored like any other
        // value.
        out = std::move(*value);
        return std::nullopt;
    };
    // The braced list runs all eight reads, left to right, before the loop looks at a reason. With
    // a number under "language" and a boolean under "ignore", the text for "language" is returned
    // and the partly filled record is dropped.
    for (auto reason :
         {read(optional_string_field, "quickPaneShortcut", p.quick_pane_shortcut),
          read(optional_string_field, "language", p.language),
          read(optional_string_field, "tasksDir", p.tasks_dir),
          read(optional_string_field, "areasDir", p.areas_dir),
          read(optional_string_field, "projectsDir", p.projects_dir),
          read(optional_string_list_field, "ignore", p.ignore),
          read(optional_bool_field, "showObsidianFeatures", p.show_obsidian_features),
          read(optional_bool_field, "permanentDeleteTasks", p.permanent_delete_tasks)})
        if (reason)
            return std::unexpected(*reason);
    return p;
}

}  // namespace pellix
