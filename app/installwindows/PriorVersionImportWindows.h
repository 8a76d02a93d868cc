#pragma once
// The windows of the earlier generation's data import: the question with its
// "今後この通知を表示しない" box, the copy's progress window and the outcome, over the
// main window. Main thread.
#include "app/install/PriorVersionImport.h"
#include "framework/gui/LWindow.h"

// Once per process; later calls answer NotAsked.
PriorVersionImportResult ImportPriorVersionDataOver(LViewHandle owner);
