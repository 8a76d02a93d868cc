#pragma once
// The warehouse request of the inventory link: asks the server for the names of its
// warehouses. One request per object; any thread.
#include "framework/core/LStringLongTemplate.h"

class LProfile;
class LTaskMonitor;
template <typename C>
class LStringListTemplate;

struct InventoryLocationRequest {
    LStringLongTemplate<char> locations;  // the reply line; empty when the server keeps none
    char message[260] = {};
    LProfile* profile = nullptr;
};

// 0 done, 1 stopped, 2 failed with the reason in message.
int InventoryLinkRequestLocations(LTaskMonitor* monitor, InventoryLocationRequest* request);
// The names of a reply line, read as CSV fields, in order.
void InventoryLocationSplit(const char* line, LStringListTemplate<char>& names);
