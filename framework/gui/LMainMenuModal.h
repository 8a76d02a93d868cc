#pragma once
// Every modal run (dialogs, message boxes, progress) brackets itself with these so that
// no menu command can start a second modal operation while one is open. Nested runs
// only raise and lower the level. Main thread.
void LMainMenuBeginModal();
void LMainMenuEndModal();
