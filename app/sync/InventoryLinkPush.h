#pragma once
// Sends the stock changes of a push pass to the inventory server, one connection per
// item, or (in test mode) one test request. 0 done, 1 stopped, 2 failed with the reason
// in the state's message. Changes not yet done stay in the state's quantities.
class LTaskMonitor;
struct InventoryLinkState;

int InventoryLinkPushChanges(LTaskMonitor* monitor, InventoryLinkState* state);

// Deletes the queue records marked as taken into a pass; only those of one item code
// when name is not null. False when one could not be removed.
bool InventoryLinkDeleteMarked(const char* dataFolder, const char* name);
