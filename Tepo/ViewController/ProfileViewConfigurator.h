#pragma once

#include <QObject>

#include <memory>

struct Author;
class ItemNavigatorProtocol;
class ListViewModel;
class ProfileTableViewCell;

// Fills a profile row from an Author and turns its taps into calls on the
// list's view model (follow) and item navigator (web site, following list,
// avatar). The list screen owns one. The callbacks it sets hold it weakly,
// except the follow button's, which must reach the view model.
class ProfileViewConfigurator : public QObject {
    Q_OBJECT
public:
    ProfileViewConfigurator(std::shared_ptr<ItemNavigatorProtocol> itemNavigator,
                            std::shared_ptr<ListViewModel> viewModel, QObject *parent = nullptr);

    void configure(ProfileTableViewCell *cell, const Author &author);

private:
    std::shared_ptr<ItemNavigatorProtocol> m_itemNavigator;
    std::shared_ptr<ListViewModel> m_viewModel;
};
