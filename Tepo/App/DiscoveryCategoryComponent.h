#pragma once

#include "Tepo/App/AppDelegateComponent/AppDelegateComponent.h"

#include <memory>

class DiscoveryCategoryStore;

// Refreshes the curated discover categories when launching finishes.
class DiscoveryCategoryComponent : public AppDelegateComponent {
public:
    explicit DiscoveryCategoryComponent(std::shared_ptr<DiscoveryCategoryStore> categoryStore);

    // Starts the refresh and answers true without waiting for it.
    bool didFinishLaunchingWithOptions(Application *application, const LaunchOptions &options) override;

    const std::shared_ptr<DiscoveryCategoryStore> &categoryStore() const { return m_categoryStore; }

private:
    std::shared_ptr<DiscoveryCategoryStore> m_categoryStore;
};
