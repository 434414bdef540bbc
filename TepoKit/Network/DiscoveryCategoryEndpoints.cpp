/*
 * Describes a GET request for the list of discover categories and names the parser that turns its
 * answer into records.
 */
#include "TepoKit/Network/DiscoveryCategoryEndpoints.h"

#include "TepoKit/Network/ServiceAddress.h"

Resource<QList<DiscoveryCategory>> DiscoveryCategoryEndpoints::all()
{
    return Resource<QList<DiscoveryCategory>>(ServiceAddress::discoverCategoriesURL(), HttpMethod::get(), std::nullopt,
                                              &DiscoveryCategory::parseList);
}
