#include "vault/entity_parser.h"

#include "vault/entity_id.h"
#include "vault/front_matter.h"
#include "vault/text_file.h"
#include "vault/yaml_scalar.h"

#include <yaml-cpp/yaml.h>

namespace pellix {
namespace {

// Decoding failure of a front-matter mapping; the detail is never reported.
struct DecodeFailure {};

// Finds a string-keyed entry; keys are compared exactly. Null values count as absent.
YAML::Node lookup(const YAML::Node& map, std::string_view key) {
    for (const auto& entry : map) {
        const YAML::Node& k = entry.first;
        if (k.IsScalar() && k.Scalar() == key) {
            // Only a scalar can be null; a list or mapping has no scalar text to resolve.
            const YAML::Node& value = entry.second;
            if (value.IsNull() || (value.IsScalar() && scalar_type(value) == ScalarType::Null))
                return YAML::Node();
            return entry.second;
        }
    }
    return YAML::Node(YAML::NodeType::Undefined);
}

bool present(const YAML::Node& node) {
    return node.IsDefined() && !node.IsNull();
}

OptionalText optional_text(const YAML::Node& map, std::string_view key) {
    const YAML::Node node = lookup(map, key);
    if (!present(node))
        return std::nullopt;
    auto text = as_text(node);
    if (!text)
        throw DecodeFailure{};
    return text;
}

std::string required_text(const YAML::Node& map, std::string_view key) {
    auto text = optional_text(map, key);
    if (!text)
        throw DecodeFailure{};
    return *text;
}

std::optional<std::vector<std::string>> optional_text_list(const YAML::Node& map,
                                                           std::string_view key) {
    const YAML::Node node = lookup(map, key);
    if (!present(node))
        return std::nullopt;
    if (!node.IsSequence())
        throw DecodeFailure{};
    std::vector<std::string> out;
    out.reserve(node.size());
    for (const auto& item : node) {
        auto text = as_text(item);
        if (!text)
            throw DecodeFailure{};
        out.push_back(std::move(*text));
    }
    return out;
}

template <typename Status, typename Parse>
std::optional<Status> optional_status(const YAML::Node& map, Parse parse) {
    auto text = optional_text(map, "status");
    if (!text)
        return std::nullopt;
    auto status = parse(*text);
    if (!status)
        throw DecodeFailure{};
    return status;
}

Task decode_task(const YAML::Node& map) {
    Task task;
    task.title = required_text(map, "title");
    auto status = optional_status<TaskStatus>(map, parse_task_status);
    if (!status)
        throw DecodeFailure{};
    task.status = *status;
    task.created_at = optional_text(map, "created-at");
    task.updated_at = optional_text(map, "updated-at");
    task.completed_at = optional_text(map, "completed-at");
    task.due = optional_text(map, "due");
    task.scheduled = optional_text(map, "scheduled");
    task.defer_until = optional_text(map, "defer-until");
    task.area = optional_text(map, "area");
    if (auto projects = optional_text_list(map, "projects"); projects && !projects->empty())
        task.project = projects->front();
    return task;
}

Project decode_project(const YAML::Node& map) {
    Project project;
    project.title = required_text(map, "title");
    project.status = optional_status<ProjectStatus>(map, parse_project_status);
    project.area = optional_text(map, "area");
    project.start_date = optional_text(map, "start-date");
    project.end_date = optional_text(map, "end-date");
    project.description = optional_text(map, "description");
    project.blocked_by = optional_text_list(map, "blocked-by");
    return project;
}

Area decode_area(const YAML::Node& map) {
    Area area;
    area.title = required_text(map, "title");
    area.status = optional_status<AreaStatus>(map, parse_area_status);
    area.area_type = optional_text(map, "type");
    area.description = optional_text(map, "description");
    return area;
}

}  // namespace

std::expected<Entity, VaultError> parse_entity_text(EntityKind kind, const std::string& path,
                                                    std::string_view text) {
    const auto fail = [&] {
        return std::unexpected(
            VaultError::parse_error(path, std::string(kFrontMatterParseFailure)));
    };
    SplitFile split = split_front_matter(text);
    if (!split.front_matter)
        return fail();

    YAML::Node map;
    try {
        map = YAML::Load(*split.front_matter);
    } catch (const std::exception&) {
        return fail();
    }
    if (!map.IsMap())
        return fail();

    try {
        std::string id = entity_id_for_path(path);
        switch (kind) {
            case EntityKind::Task: {
                Task task = decode_task(map);
                task.id = std::move(id);
                task.path = path;
                task.body = std::move(split.body);
                return task;
            }
            case EntityKind::Project: {
                Project project = decode_project(map);
                project.id = std::move(id);
                project.path = path;
                project.body = std::move(split.body);
                return project;
            }
            case EntityKind::Area: {
                Area area = decode_area(map);
                area.id = std::move(id);
                area.path = path;
                area.body = std::move(split.body);
                return area;
            }
        }
    } catch (const DecodeFailure&) {
        return fail();
    } catch (const std::exception&) {
        return fail();
    }
    return fail();
}

std::expected<Entity, VaultError> parse_entity_file(EntityKind kind, const std::string& path) {
    auto text = read_utf8_file(path);
    if (!text) {
        if (text.error().not_found)
            return std::unexpected(VaultError::file_not_found(path));
        return std::unexpected(VaultError::read_error(path, text.error().message));
    }
    return parse_entity_text(kind, path, *text);
}

namespace {
template <typename Record>
std::expected<Record, VaultError> parse_as(EntityKind kind, const std::string& path) {
    auto entity = parse_entity_file(kind, path);
    if (!entity)
        return std::unexpected(entity.error());
    return std::get<Record>(std::move(*entity));
}
}  // namespace

std::expected<Task, VaultError> parse_task_file(const std::string& path) {
    return parse_as<Task>(EntityKind::Task, path);
}
std::expected<Project, VaultError> parse_project_file(const std::string& path) {
    return parse_as<Project>(EntityKind::Project, path);
}
std::expected<Area, VaultError> parse_area_file(const std::string& path) {
    return parse_as<Area>(EntityKind::Area, path);
}

}  // namespace pellix
