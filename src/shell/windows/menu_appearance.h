#pragma once

#include <nlohmann/json.hpp>

class QMenu;

namespace pellix::shell {

// The native menus pop up over the page, so they take the page's light or dark look rather
// than the system's: a dark page with a white menu over it glares.
enum class MenuAppearance { System, Light, Dark };

// "dark" or "light" from the page's call; anything else leaves the system's look.
MenuAppearance menuAppearanceFrom(const nlohmann::json& args);

// Gives the menu and all its submenus the colours of the appearance.
void applyMenuAppearance(QMenu& menu, MenuAppearance appearance);

}  // namespace pellix::shell
