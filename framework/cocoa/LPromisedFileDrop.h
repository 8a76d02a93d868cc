#pragma once
// Drops from a program that does not hand over files but promises to write them: the
// program is told where to write (a new private folder under Caches), the user is asked
// whether to copy there or into another folder, a progress window waits until the files
// have arrived, and the window gets their paths. On this desktop no sender promises
// files (dropped files come as a text/uri-list), so a GTK drag answers 2; the flow runs
// behind LPromiseSource. Main thread.
#include "framework/core/LStringListTemplate.h"
#include "framework/gui/LProgressTask.h"
#include "framework/gui/LPromisedFilesWait.h"

typedef struct _GdkDragContext GdkDragContext;

// The sending side of one drag (its identity is the object's address).
class LPromiseSource {
public:
    virtual ~LPromiseSource() = default;
    // How many promised files the drag carries; 0 when it promises none.
    virtual int CountPromisedItems() = 0;
    // Where the sender is to write; false when it cannot be told.
    virtual bool SetPasteLocation(const char* folder) = 0;
    // The first promised file's address (a file URL); asking makes the sender start.
    virtual bool RequestPromisedFileURL(LLongString& url) = 0;
};

// A GTK drag: it promises nothing.
class LCocoaDragPromiseSource : public LPromiseSource {
public:
    explicit LCocoaDragPromiseSource(GdkDragContext*) {}
    int CountPromisedItems() override { return 0; }
    bool SetPasteLocation(const char*) override { return false; }
    bool RequestPromisedFileURL(LLongString&) override { return false; }
};

// 0 paths delivered into out, 1 cancelled by the user, 2 not a promised-file drag or a
// failure. out is cleared first.
int HandlePromisedFileDrop(LPromiseSource* drag, LViewHandle ownerView, bool interactive, LStringList& out);

// The progress window of the wait: its result is LPromisedFilesWait's (2 until run).
class LPromisedFilesTask : public LProgressTask {
public:
    explicit LPromisedFilesTask(LPromisedFilesJob& job);
    int Run() override;
    int GetResult() const { return m_result; }

private:
    LPromisedFilesJob& m_job;
    int m_result = 2;
};
