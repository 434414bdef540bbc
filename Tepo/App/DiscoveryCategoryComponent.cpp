/*
 * Starts a refresh of the category store at launch; without a store it does nothing and still
 * answers true.
 */
#include "Tepo/App/DiscoveryCategoryComponent.h"

#include "TepoKit/Network/DiscoveryCategoryStore.h"

DiscoveryCategoryComponent::DiscoveryCategoryComponent(std::shared_ptr<DiscoveryCategoryStore> categoryStore)
    : m_categoryStore(std::move(categoryStore))
{}

bool DiscoveryCategoryComponent::didFinishLaunchingWithOptions(Application *, const LaunchOptions &)
{
    if (m_categoryStore)
        m_categoryStore->update();
    return true;
}
