#pragma once
// Receives what the user drops on a view: files (the flavour 'hfs ') as a list of
// paths in ascending case-insensitive order. A path of 260 bytes or more is left out
// with a log line: cutting it would name another file. Positions are window pixels.
// Main thread.
#include <cstdint>

#include "framework/gui/LWindowCommands.h"

class LWindow;
class LDragPasteboard;

constexpr uint32_t kDropFlavourFiles = uint32_t(LFourCharCode("hfs "));

// What OnDrop gets; deleted after the call.
class LDropData {
public:
    virtual ~LDropData() = default;
};

struct LDropFilePath {
    LDropFilePath* next = nullptr;
    char path[260] = {};
};

class LDropFileList : public LDropData {
public:
    ~LDropFileList() override;
    // Appends at the end; false (nothing added) for a path of 260 bytes or more.
    bool Append(const char* path);
    const LDropFilePath* First() const { return m_first; }
    int Count() const { return m_count; }

private:
    LDropFilePath* m_first = nullptr;
    LDropFilePath* m_last = nullptr;
    int m_count = 0;
};

class LDropTarget {
public:
    explicit LDropTarget(uint32_t flavour = kDropFlavourFiles) : m_flavour(flavour) {}
    virtual ~LDropTarget() = default;

    virtual bool CanAcceptFlavour(uint32_t flavour) { return flavour == m_flavour; }
    virtual void OnDragEnter(int x, int y) {}
    virtual void OnDragOver(int x, int y) {}
    virtual void OnDragLeave() {}
    virtual bool OnDrop(uint32_t flavour, const LDropData& data, int x, int y) { return false; }

    LWindow* GetWindow() const { return m_window; }
    void SetWindow(LWindow* window) { m_window = window; }

    // A drag of files moved over the view: OnDragEnter the first time (when the files
    // are accepted), OnDragOver after; false when the drop would be refused.
    bool DragMoved(int x, int y);
    void DragLeft();
    // The drop of a text/uri-list: its local files in order, then OnDrop.
    bool DeliverDroppedFiles(const char* uriList, int x, int y);
    void Reset() { m_entered = false; }

    // Interface: the first flavour of a drag the target takes, and what it found.
    // The first flavour of the first item (in order) that the target accepts: records
    // the item (1-based) and the flavour id and answers true; false when none does.
    bool FindAcceptedFlavour(LDragPasteboard* pasteboard);
    uint32_t GetFoundFlavour() const { return m_foundFlavour; }
    // Test seam: the tests read the item and flavour found through these.
    uint64_t GetFoundItem() const { return m_foundItem; }

private:
    uint32_t m_flavour;
    LWindow* m_window = nullptr;
    bool m_entered = false;
    uint32_t m_foundFlavour = 0;
    uint64_t m_foundItem = 0;
};
