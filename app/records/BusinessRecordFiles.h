#pragma once
// What a program start does, the background engine's as the desktop's, before anything
// reads the businesses' records: every record file with a second name in a table of a
// business (its records, settings, documents, the web accounts of Shared) is set aside
// (LRecordSecondNames.h), so a change made through the other name afterwards never
// becomes the user's, even in a table the process first reads much later. Any thread.

// Returns how many record files were set aside. A folder that fails the check of a
// folder the program keeps is left as it is: its tables are neither read nor written.
unsigned BusinessRecordFilesSetAside();
