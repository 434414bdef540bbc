#pragma once

class MenuBuilder;

// The application's edits of the main menu: the Services, Format and Toolbar
// menus go; Refresh and New Post open the File menu; Settings follows About;
// the View menu begins with the five tab commands, then Go back.
class MainMenuBuilder {
public:
    void buildMenu(MenuBuilder &with) const;
};
