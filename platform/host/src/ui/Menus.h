#pragma once
// The headless menu state: menus and their items, as scripts create and edit
// them. Nothing is drawn; what a user would see is kept so scripts (and tests)
// can query it. Menus and items share one name space. Main thread only.

#include <string>
#include <vector>

namespace dvhost::ui {

struct MenuItem {
    std::string name;
    std::string menu;       // the menu it belongs to
    std::string label;
    std::string command;    // MEL run when the item is chosen
    bool checkBox = false;  // a check box item; `checked` is its tick
    bool checked = false;
    bool divider = false;
    bool enabled = true;
};

struct Menu {
    std::string name;
    std::string label;
    std::string parent;     // the window it was made in (kept, not drawn)
    std::vector<std::string> items; // in the order added
};

class MenuState {
public:
    static MenuState& instance();

    bool nameTaken(const std::string& name) const;
    // "menu1", "menuItem2"...: the first free name with the prefix.
    std::string freeName(const std::string& prefix) const;

    Menu& addMenu(Menu menu);        // the menu becomes the current parent of new items
    MenuItem& addItem(MenuItem item); // item.menu must name an existing menu
    Menu* findMenu(const std::string& name);
    MenuItem* findItem(const std::string& name);
    void removeItems(Menu& menu);
    // Removes the menu (with its items) or the item of that name; false when there is none.
    bool remove(const std::string& name);

    // The menu new items go into when no parent is given; null before any menu.
    Menu* currentMenu();
    void clear();

private:
    std::vector<Menu> m_menus;
    std::vector<MenuItem> m_items;
    std::string m_current;
};

} // namespace dvhost::ui
