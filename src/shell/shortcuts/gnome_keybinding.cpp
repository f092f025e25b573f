/*
 * Keeps one fixed entry in GNOME's list of custom shortcuts through GSettings, and can look for it
 * or take it out. The entry lives in two places, its path in a list shared with the user's other
 * shortcuts and its own keys under that path, so the order of the writes matters. Nothing is
 * cached: added(), write() and remove() check the schemas and then read the list afresh.
 */
#include "shortcuts/gnome_keybinding.h"

// No Qt header here: GLib's headers use names that Qt defines as macros.
#include <gio/gio.h>

#include <memory>
#include <vector>

namespace pellix::shell {
namespace {

constexpr const char* kListSchema = "org.gnome.settings-daemon.plugins.media-keys";
constexpr const char* kEntrySchema =
    "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr const char* kListKey = "custom-keybindings";
// GSettings paths must begin and end with a slash. The same text is the list element that added(),
// write() and remove() compare, so with a changed path an entry added earlier would no longer be
// recognised.
constexpr const char* kEntryPath =
    "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/pellix-quick-entry/";
constexpr const char* kEntryName = "Pellix Desktop Quick Entry";

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Settings = std::unique_ptr<GSettings, ObjectUnref>;

// Without the schema GSettings would end the process: ask first.
bool schemaInstalled(const char* id) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return false;
    // TRUE also searches the parent sources. The lookup returns a reference that has to be dropped
    // here, while the default source is only borrowed.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, id, TRUE);
    if (!schema)
        return false;
    g_settings_schema_unref(schema);
    return true;
}

std::vector<std::string> entryPaths(GSettings* list) {
    std::vector<std::string> paths;
    gchar** values = g_settings_get_strv(list, kListKey);
    for (gchar** value = values; value && *value; ++value)
        paths.emplace_back(*value);
    g_strfreev(values);
    return paths;
}

bool setPaths(GSettings* list, const std::vector<std::string>& paths) {
    // The array borrows the text of `paths` and needs the closing null, since GSettings takes no
    // length.
    std::vector<const gchar*> values;
    for (const std::string& path : paths)
        values.push_back(path.c_str());
    values.push_back(nullptr);
    return g_settings_set_strv(list, kListKey, values.data());
}

}  // namespace

bool GnomeKeybinding::available() {
    return schemaInstalled(kListSchema) && schemaInstalled(kEntrySchema);
}

bool GnomeKeybinding::added() const {
    if (!available())
        return false;
    const Settings list(g_settings_new(kListSchema));
    for (const std::string& path : entryPaths(list.get()))
        if (path == kEntryPath)
            return true;
    return false;
}

std::expected<void, std::string> GnomeKeybinding::write(const std::string& command,
                                                        const std::string& binding) {
    if (!available())
        return std::unexpected(std::string("GNOME's keybinding schema is not installed"));
    // The entry's keys first: the daemon reads them as soon as the path enters the list.
    const Settings entry(g_settings_new_with_path(kEntrySchema, kEntryPath));
    if (!g_settings_set_string(entry.get(), "name", kEntryName) ||
        !g_settings_set_string(entry.get(), "command", command.c_str()) ||
        !g_settings_set_string(entry.get(), "binding", binding.c_str()))
        return std::unexpected(std::string("GNOME's settings refused the shortcut"));
    const Settings list(g_settings_new(kListSchema));
    // The user's other shortcuts stay in the list, and the path is appended only when absent, so a
    // second write changes the keys without a duplicate entry.
    std::vector<std::string> paths = entryPaths(list.get());
    bool listed = false;
    for (const std::string& path : paths)
        listed = listed || path == kEntryPath;
    if (!listed) {
        paths.emplace_back(kEntryPath);
        if (!setPaths(list.get(), paths))
            return std::unexpected(std::string("GNOME's settings refused the shortcut list"));
    }
    g_settings_sync();
    return {};
}

std::expected<void, std::string> GnomeKeybinding::remove() {
    if (!available())
        return {};
    const Settings list(g_settings_new(kListSchema));
    std::vector<std::string> paths = entryPaths(list.get());
    // The reverse order of write(): the path leaves the list before the keys are cleared, so the
    // daemon finds no listed entry without a command. Should the path occur twice, both copies go.
    std::erase(paths, std::string(kEntryPath));
    if (!setPaths(list.get(), paths))
        return std::unexpected(std::string("GNOME's settings refused the shortcut list"));
    const Settings entry(g_settings_new_with_path(kEntrySchema, kEntryPath));
    for (const char* key : {"name", "command", "binding"})
        g_settings_reset(entry.get(), key);
    g_settings_sync();
    return {};
}

}  // namespace pellix::shell
