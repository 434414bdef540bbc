/*
 * Gives each navigation request an empty body, so a call returns at once and reports nothing back.
 * ShareViewController hands one of these to each compose screen it builds, which therefore has a
 * real navigator object to call instead of a null pointer.
 */
#include "Tepo_Share/Navigator/EmptyItemNavigator.h"

void EmptyItemNavigator::open(const QUrl &) {}
void EmptyItemNavigator::open(const Author &) {}
void EmptyItemNavigator::open(const QString &) {}
void EmptyItemNavigator::openFollowing(const Author &) {}
void EmptyItemNavigator::openConversation(const std::shared_ptr<Item> &) {}
void EmptyItemNavigator::openMedia(const QList<Media> &, int) {}
void EmptyItemNavigator::reply(const std::shared_ptr<Item> &) {}
void EmptyItemNavigator::share(const std::shared_ptr<Item> &, QWidget *) {}
void EmptyItemNavigator::showLinks(const Links &, const QString &, QWidget *) {}
void EmptyItemNavigator::showMoreActions(const std::shared_ptr<Item> &, QWidget *) {}
void EmptyItemNavigator::showDiscoverCategories(const QList<DiscoveryCategory> &, QWidget *) {}
void EmptyItemNavigator::showLogin() {}
