/*
 * Keeps menus and items in two flat vectors tied together by name: an item stores its menu's name,
 * and a menu stores its items' names in order. addItem, removeItems and remove update both sides,
 * so an edit that bypasses them leaves the two out of step. The pointers and references handed out
 * point into the vectors and may dangle after the next add or removal.
 */
#include "ui/Menus.h"

#include <algorithm>

namespace dvhost::ui {

MenuState& MenuState::instance()
{
    static MenuState state;
    return state;
}

bool MenuState::nameTaken(const std::string& name) const
{
    return std::any_of(m_menus.begin(), m_menus.end(), [&](const Menu& m) { return m.name == name; }) ||
           std::any_of(m_items.begin(), m_items.end(), [&](const MenuItem& i) { return i.name == name; });
}

std::string MenuState::freeName(const std::string& prefix) const
{
    // Counting restarts at 1 on each call, so a name freed by a removal is given out again: with
    // menu1 and menu3 taken, the prefix "menu" gives menu2.
    for (unsigned n = 1;; ++n) {
        std::string name = prefix + std::to_string(n);
        if (!nameTaken(name)) return name;
    }
}

Menu& MenuState::addMenu(Menu menu)
{
    // Copied before the move below, which may leave menu.name empty.
    m_current = menu.name;
    m_menus.push_back(std::move(menu));
    return m_menus.back();
}

MenuItem& MenuState::addItem(MenuItem item)
{
    findMenu(item.menu)->items.push_back(item.name);
    m_items.push_back(std::move(item));
    return m_items.back();
}

Menu* MenuState::findMenu(const std::string& name)
{
    auto it = std::find_if(m_menus.begin(), m_menus.end(), [&](const Menu& m) { return m.name == name; });
    return it == m_menus.end() ? nullptr : &*it;
}

MenuItem* MenuState::findItem(const std::string& name)
{
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const MenuItem& i) { return i.name == name; });
    return it == m_items.end() ? nullptr : &*it;
}

void MenuState::removeItems(Menu& menu)
{
    std::erase_if(m_items, [&](const MenuItem& i) { return i.menu == menu.name; });
    menu.items.clear();
}

bool MenuState::remove(const std::string& name)
{
    if (Menu* menu = findMenu(name)) {
        // The items go first, while the menu still holds the name they are matched by; the pointer
        // is no good once the menu is erased.
        removeItems(*menu);
        std::erase_if(m_menus, [&](const Menu& m) { return m.name == name; });
        // No earlier menu takes over: currentMenu() answers null until the next addMenu.
        if (m_current == name) m_current.clear();
        return true;
    }
    if (MenuItem* item = findItem(name)) {
        if (Menu* menu = findMenu(item->menu)) std::erase(menu->items, name);
        std::erase_if(m_items, [&](const MenuItem& i) { return i.name == name; });
        return true;
    }
    return false;
}

Menu* MenuState::currentMenu() { return m_current.empty() ? nullptr : findMenu(m_current); }

void MenuState::clear()
{
    m_menus.clear();
    m_items.clear();
    m_current.clear();
}

} // namespace dvhost::ui
