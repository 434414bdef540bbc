#pragma once

#include "Tepo/App/AppDelegateComponent/AppDelegateComponent.h"

#include <QList>

#include <memory>

// Whoever holds the launch components, in the order every call reaches them.
class AppDelegateComponentStore {
public:
    virtual ~AppDelegateComponentStore();
    virtual QList<std::shared_ptr<AppDelegateComponent>> storedComponents() const = 0;
};
