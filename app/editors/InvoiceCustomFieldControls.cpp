// The invoice editor's user-defined fields: the header fields (510, 511) and the footer
// fields (512, 513), each a name (a label for one field, a choice for several) and the
// value of the field shown. The lists live in the window until recording stores them.
#include <cstring>

#include "app/editors/EditorLook.h"
#include "app/editors/LInvoiceWindow.h"
#include "app/records/DocumentLookups.h"
#include "app/records/LDocumentRecord.h"
#include "app/records/LProfile.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

// Ties one field list to its two controls and two commands. The list is a pointer to member, so
// the same constant works on any window's customFields and each routine below can loop over top
// and bottom alike.
struct FieldControls {
    std::vector<LTextPair> LCustomFieldLists::*list;
    int nameId, valueId, chosenCommand, typedCommand;
};
constexpr FieldControls kTop{&LCustomFieldLists::top, kInvoiceTopFieldNameId, kInvoiceTopFieldValueId,
                             kInvoiceTopFieldChosenCommand, kInvoiceTopFieldTypedCommand};
constexpr FieldControls kBottom{&LCustomFieldLists::bottom, kInvoiceBottomFieldNameId, kInvoiceBottomFieldValueId,
                                kInvoiceBottomFieldChosenCommand, kInvoiceBottomFieldTypedCommand};

void ReadSettings(LProfile& business, LRecord& settings) {
    LRecordTable misc;
    misc.OpenFolder(business.dataFolder, "Misc");
    misc.OpenRecord(settings, "Invoice");
}

// With one field the name control is a static label that has no selection, so the answer is 0
// without asking it. A pull-down with nothing selected also counts as the first field.
int Selected(LWindow* w, const FieldControls& c, size_t count) {
    if (count <= 1) return 0;
    int index = w->GetPullDownSelection(c.nameId);
    return index < 0 ? 0 : index;
}

}  // namespace

// Fills only the lists. The controls follow from BuildCustomFieldControls and then
// ShowCustomFieldValues.
void LInvoiceWindow::ReadCustomFieldSettings() {
    LRecord settings;
    ReadSettings(*business, settings);
    InvoiceLoadCustomFieldDefinitions(settings, customFields);
}

// Changes the lists but not the screen, so the caller shows the values afterwards, as
// FillFromDraft does. An empty id or an invoice that is not found leaves the lists as they are.
void LInvoiceWindow::MergeCustomFieldsFromInvoice(const char* id) {
    if (!id || !id[0]) return;
    LInvoiceRecord invoice;
    if (!ProfileFindInvoice(*business, invoice, id)) return;
    LRecord settings;
    ReadSettings(*business, settings);
    InvoiceLoadDocumentCustomFields(settings, invoice.record, customFields);
}

void LInvoiceWindow::BuildCustomFieldControls() {
    for (const FieldControls* c : {&kTop, &kBottom}) {
        const std::vector<LTextPair>& list = customFields.*(c->list);
        // The controls are made once, when the window opens.
        if (list.empty() || HasControl(c->nameId)) continue;
        // The size at this moment decides between label and pull-down, and the control is not
        // rebuilt later.
        if (list.size() == 1) {
            // Made at -300, out of sight; this routine gives the controls no final place.
            CreateStaticTextAtRect(c->nameId, list[0].name.c_str(), LStaticTextStyle{}, 0, -300, 100, 21);
            SetStaticTextBackground(c->nameId, LGuiColorAlpha{GetPanelBackgroundColor(), 255});
        } else {
            CreatePullDownListAtRect(c->nameId, 0, -300, 100, 21);
            SetPullDownSelectionCommand(c->nameId, c->chosenCommand);
        }
        CreateTextInputAtRect(c->valueId, LEditFlags(), 0, -300, 100);
        SetTextChangeCommand(c->valueId, c->typedCommand);
    }
}

void LInvoiceWindow::ShowCustomFieldValues() {
    for (const FieldControls* c : {&kTop, &kBottom}) {
        const std::vector<LTextPair>& list = customFields.*(c->list);
        // A list that was empty when the controls were built may have fields by now but no
        // controls to show them.
        if (list.empty() || !HasControl(c->valueId)) continue;
        if (list.size() > 1) {
            // Read before the pull-down is cleared, which would lose it. Selection 2 survives a
            // refill with three fields; with only two fields it falls back to the first.
            int selected = Selected(this, *c, list.size());
            ClearPullDown(c->nameId);
            for (const LTextPair& field : list) AddPullDownItem(c->nameId, field.name.c_str());
            SelectPullDownItem(c->nameId, selected < int(list.size()) ? selected : 0);
        }
        // The selection is asked for again after the refill, and the remainder keeps the index
        // inside the list.
        SetControlText(c->valueId, list[size_t(Selected(this, *c, list.size())) % list.size()].value.c_str());
    }
}

bool LInvoiceWindow::OnCustomFieldCommand(int id) {
    for (const FieldControls* c : {&kTop, &kBottom}) {
        // Not const here, since typed text is written back into the list.
        std::vector<LTextPair>& list = customFields.*(c->list);
        if (list.empty() || (id != c->chosenCommand && id != c->typedCommand)) continue;
        size_t k = size_t(Selected(this, *c, list.size())) % list.size();
        // Choosing another field only shows its value. Nothing has to be rescued from the input
        // first, because each typed change has already gone into the list.
        if (id == c->chosenCommand) {
            SetControlText(c->valueId, list[k].value.c_str());
        } else {
            char text[260];
            GetControlText(c->valueId, text);
            list[k].value = text;
        }
        return true;
    }
    // Reached when the command belongs to neither pair, or its pair has no fields, so the caller
    // can handle it.
    return false;
}
