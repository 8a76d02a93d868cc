#pragma once
// The windows of the Options pages whose logic belongs to the network services: device
// sync, e-mail sending and the inventory link. Each creates its controls at their
// places in points from (x, y); the page logic finds them by id. Main thread.
class LWindow;

void LayoutDeviceSyncPage(LWindow* window, int x, int y, int withButtons);
void LayoutEmailSendingPage(LWindow* window, int x, int y, int withButtons);
void LayoutInventoryPage(LWindow* window, int x, int y, int withButtons);
