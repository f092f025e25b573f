/*
 * Maps the page's word to an appearance, and the appearance to a palette set on a menu and its
 * submenus. Nothing is remembered between calls, so a menu keeps its last colours until it is
 * given others.
 */
#include "windows/menu_appearance.h"

#include <QColor>
#include <QMenu>
#include <QPalette>

namespace pellix::shell {

namespace {

// The page's own surface, text and accent colours of each theme.
QPalette paletteFor(MenuAppearance appearance) {
    const bool dark = appearance == MenuAppearance::Dark;
    const QColor surface = dark ? QColor(0x23, 0x23, 0x27) : QColor(0xff, 0xff, 0xff);
    const QColor text = dark ? QColor(0xec, 0xec, 0xef) : QColor(0x1d, 0x1d, 0x20);
    const QColor faint = dark ? QColor(0x6c, 0x6c, 0x76) : QColor(0x9a, 0x9a, 0xa3);
    const QColor line = dark ? QColor(0x3a, 0x3a, 0x40) : QColor(0xdd, 0xdd, 0xe1);
    const QColor accent = dark ? QColor(0x6e, 0x92, 0xff) : QColor(0x3b, 0x6c, 0xf6);
    const QColor onAccent = dark ? QColor(0x0d, 0x10, 0x20) : QColor(0xff, 0xff, 0xff);

    QPalette palette;
    // Both groups get the same colours, so a menu looks the same whether or not its window counts
    // as active.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, surface);
        palette.setColor(group, QPalette::Base, surface);
        palette.setColor(group, QPalette::Button, surface);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::Highlight, accent);
        palette.setColor(group, QPalette::HighlightedText, onAccent);
        palette.setColor(group, QPalette::Mid, line);
        palette.setColor(group, QPalette::Dark, line);
        palette.setColor(group, QPalette::Light, surface);
    }
    // Disabled items use the faint text. Their highlight equals the surface, so a disabled item
    // under the pointer gets no accent bar.
    palette.setColor(QPalette::Disabled, QPalette::Window, surface);
    palette.setColor(QPalette::Disabled, QPalette::Base, surface);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, faint);
    palette.setColor(QPalette::Disabled, QPalette::Text, faint);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, faint);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, surface);
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, faint);
    return palette;
}

}  // namespace

MenuAppearance menuAppearanceFrom(const nlohmann::json& args) {
    const auto found = args.find("appearance");
    // The string check must come before get_ref() below, which throws on any other type.
    if (found == args.end() || !found->is_string())
        return MenuAppearance::System;
    // The comparison is exact and case-sensitive: "Dark" gives the system's look.
    const auto& word = found->get_ref<const std::string&>();
    if (word == "dark")
        return MenuAppearance::Dark;
    if (word == "light")
        return MenuAppearance::Light;
    return MenuAppearance::System;
}

void applyMenuAppearance(QMenu& menu, MenuAppearance appearance) {
    // Submenus are windows of their own, so an inherited palette would not reach them.
    const QPalette palette =
        appearance == MenuAppearance::System ? QPalette() : paletteFor(appearance);
    // For System this is a default palette, which clears the colours of an earlier Light or Dark
    // call; skipping the call would leave a reused menu in its old theme.
    menu.setPalette(palette);
    // The search is recursive, so submenus of submenus are reached as well.
    for (QMenu* submenu : menu.findChildren<QMenu*>())
        submenu->setPalette(palette);
}

}  // namespace pellix::shell
