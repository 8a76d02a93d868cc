#pragma once
// Asks the inventory server for its item list and writes it into Items: a full list
// once a day (it also removes the link's items the server no longer lists), else the
// changes since the last download, at most every 15 minutes. 0 done (also when nothing
// was due or new), 1 stopped, 2 failed with the reason in the state's message.
class LTaskMonitor;
struct InventoryLinkState;

int InventoryLinkPullItems(LTaskMonitor* monitor, InventoryLinkState* state);

// Writes the item lines of a downloaded list file into Items; on a full list the items
// marked Sync that it lacks are deleted. Lines whose code the store refuses are skipped.
void InventoryLinkApplyItemFile(LTaskMonitor* monitor, InventoryLinkState* state, const char* path, bool full);
