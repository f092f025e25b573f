#pragma once

#include "vault/yaml_document.h"

#include <optional>
#include <string>
#include <string_view>

namespace pellix {

// The reference with `old_title` replaced by `new_title`, in the form it was written: "[[Old]]",
// "[[Old|alias]]", "[[Old#part]]", a path ("[[areas/Old]]", "Old.md") or the bare title; the
// blanks around it stay. Nothing when the reference does not name that title (a longer name
// that merely contains it, such as "[[Gold]]" for "Old", names another entity).
std::optional<std::string> renamed_reference(std::string_view reference, std::string_view old_title,
                                             std::string_view new_title);

// Rewrites the references to `old_title` held by the front-matter key: a scalar, or each text of
// a list. The key gets a new value node only when something changed; returns whether it did.
bool rename_references_in(YamlDocument& doc, std::string_view key, std::string_view old_title,
                          std::string_view new_title);

}  // namespace pellix
