#pragma once
// The Options dialog's pages in their fixed order: label, parent, help, size and the
// page's maker. An entry whose maker makes no page (device sync where no cloud
// provider is supported) gets a stand-in that shows the label and the page's controls,
// disabled, and stores nothing.
#include <memory>

#include "framework/gui/LDialogGenData.h"

class LOptionsPage;
class LProfile;

struct OptionsPageEntry {
    int index;
    const char* label;  // null: the business's "SalesTaxLabel", "税率" when unset
    int parent;         // -1: a top-level page
    const char* helpTopic;
    int helpArticle;  // knowledge-base article, 0 for a help topic
    int width, height;
    LDialogLayoutCallback layout;  // null: the stand-in's own
    std::unique_ptr<LOptionsPage> (*make)(LProfile* business);  // null: a stand-in
};

// kOptionsPageCount entries, index i at position i.
const OptionsPageEntry* OptionsPageTable();
// The label of entry i for a business (the tax page's label is the business's own).
void OptionsPageLabel(const LProfile* business, int index, char* out260);
// Makes the page of entry i, a stand-in where none is built; help set from the table.
std::unique_ptr<LOptionsPage> MakeOptionsPage(LProfile* business, int index);
// The page description of entry i: its size and layout, empty title.
void OptionsPageDescription(int index, LDialogGenData& description);
