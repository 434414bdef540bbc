#pragma once

#include "TepoKit/Model/DiscoveryCategory.h"
#include "TepoKit/Network/Resource.h"

#include <QList>

// The request for the discover screen's categories.
class DiscoveryCategoryEndpoints {
public:
    // The categories file, fetched without an "Authorization" header: the
    // file's host is not the service.
    static Resource<QList<DiscoveryCategory>> all();
};
