/*
 * Fills the sidebar with five fixed entries and turns a selection into an index for the callback.
 * A list kind becomes an entry through its symbol and title. Both setters announce before they
 * store, so observers hear of a change while the old value still stands.
 */
#include "Tepo/ViewController/VerticalTabViewModel.h"

#include "Tepo/Helper/SymbolImage.h"
#include "TepoKit/Model/UserSettings.h"

VerticalTabViewModel::VerticalTabViewModel(std::shared_ptr<UserSettings> userSettings, QObject *parent)
    : ObservableObject(parent), m_userSettings(std::move(userSettings))
{
    // Written straight to the field, so the starting highlight neither announces a change nor
    // calls didSelectIndex.
    m_selectedTab = tab(m_userSettings->loggedIn() ? ListType::timeline() : ListType::discover());
    setTabs({tab(ListType::timeline()), tab(ListType::mentions()), tab(ListType::favorites()),
             tab(ListType::discover()), tab(ListType::username(m_userSettings->username()))});
}

Symbol VerticalTabViewModel::symbol(const ListType &type)
{
    switch (type.kind()) {
    case ListType::Kind::user:
    case ListType::Kind::username:
        return Symbol::person_fill;
    case ListType::Kind::mentions:
        return Symbol::text_bubble_fill;
    case ListType::Kind::favorites:
        return Symbol::heart_fill;
    case ListType::Kind::discover:
        return Symbol::safari_fill;
    default:
        return Symbol::house_fill;
    }
}

HorizontalTab VerticalTabViewModel::tab(const ListType &type)
{
    return HorizontalTab{imageFromSymbol(symbol(type)), type.title()};
}

void VerticalTabViewModel::setSelectedTab(const HorizontalTab &tab)
{
    Q_EMIT objectWillChange();
    m_selectedTab = tab;
    // An entry that is not in the list gives -1: it is still highlighted, but no index is
    // reported.
    const qsizetype index = m_tabs.indexOf(tab);
    if (index >= 0)
        didSelectIndex(int(index));
}

void VerticalTabViewModel::setTabs(const QList<HorizontalTab> &tabs)
{
    Q_EMIT objectWillChange();
    m_tabs = tabs;
}

void VerticalTabViewModel::select(const HorizontalTab &tab)
{
    setSelectedTab(tab);
}
