#pragma once

#include "Platform/Core/ObservableObject.h"
#include "Tepo/ViewController/HorizontalTab.h"
#include "TepoKit/ViewModel/ListType.h"

#include <QList>

#include <functional>
#include <memory>

class UserSettings;

// The sidebar's entries (timeline, mentions, favourites, discover and the
// profile of the user name stored when the model is made) and which one is
// highlighted. Announces each change of the selection or the entries first.
class VerticalTabViewModel : public ObservableObject {
    Q_OBJECT
public:
    explicit VerticalTabViewModel(std::shared_ptr<UserSettings> userSettings, QObject *parent = nullptr);

    // Told the index of an entry the user selected.
    std::function<void(int)> didSelectIndex = [](int) {};

    const HorizontalTab &selectedTab() const { return m_selectedTab; }
    void setSelectedTab(const HorizontalTab &tab);
    const QList<HorizontalTab> &tabs() const { return m_tabs; }
    void setTabs(const QList<HorizontalTab> &tabs);

    // A tap on an entry: highlight it, then report the index of the first
    // entry equal to it.
    void select(const HorizontalTab &tab);

    // The entry of a list kind.
    static HorizontalTab tab(const ListType &type);
    static Symbol symbol(const ListType &type);

private:
    std::shared_ptr<UserSettings> m_userSettings;
    HorizontalTab m_selectedTab;
    QList<HorizontalTab> m_tabs;
};
