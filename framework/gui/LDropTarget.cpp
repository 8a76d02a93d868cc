/*
 * Tracks a file drag over a view and delivers the drop as a sorted path list. DragMoved and
 * DragLeft share m_entered, which pairs each OnDragLeave with an earlier OnDragEnter. A drop
 * clears that flag without calling OnDragLeave, so OnDrop has to end any drag feedback itself.
 */
#include "framework/gui/LDropTarget.h"

#include <glib.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/LLog.h"
#include "framework/gui/LDragFlavor.h"

LDropFileList::~LDropFileList() {
    while (m_first) {
        LDropFilePath* next = m_first->next;
        delete m_first;
        m_first = next;
    }
}

bool LDropFileList::Append(const char* path) {
    size_t length = strlen(path);
    // Equal to the buffer size is already too long, as the terminating zero is copied too.
    if (length >= sizeof(LDropFilePath::path)) return false;
    LDropFilePath* node = new LDropFilePath;
    memcpy(node->path, path, length + 1);
    (m_last ? m_last->next : m_first) = node;
    m_last = node;
    m_count++;
    return true;
}

bool LDropTarget::DragMoved(int x, int y) {
    if (!CanAcceptFlavour(kDropFlavourFiles)) return false;
    if (!m_entered) {
        m_entered = true;
        OnDragEnter(x, y);
    } else {
        OnDragOver(x, y);
    }
    return true;
}

void LDropTarget::DragLeft() {
    if (m_entered) OnDragLeave();
    Reset();
}

bool LDropTarget::DeliverDroppedFiles(const char* uriList, int x, int y) {
    Reset();
    if (!uriList || !CanAcceptFlavour(kDropFlavourFiles)) return false;
    std::vector<std::string> paths;
    char** uris = g_uri_list_extract_uris(uriList);
    for (char** uri = uris; uri && *uri; uri++) {
        LStringList one;
        // A refused "file:" URI is logged; other schemes are skipped silently.
        if (LDragCollectFileURL(one, *uri)) paths.emplace_back(one.Get(0));
        else if (g_ascii_strncasecmp(*uri, "file:", 5) == 0) LLogTextParam("Dropped file left out: ", *uri);
    }
    g_strfreev(uris);
    std::sort(paths.begin(), paths.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    // The list and its nodes die on return, so OnDrop must copy any path it wants to keep.
    LDropFileList files;
    for (const std::string& path : paths) files.Append(path.c_str());
    if (files.Count() == 0) return false;
    OnDrop(kDropFlavourFiles, files, x, y);
    return true;
}
