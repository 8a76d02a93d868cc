/*
 * Owns up to three items and lends them to an inner one-row table that does the measuring and
 * placing. Each accepted item rebuilds that row; Measure then decides from the width class whether
 * the arrangement is narrow, and showDetail picks the column that stays visible. Until both master
 * and detail are set, measuring, placing and searching do nothing. Rows delete their items, so the
 * lent ones are taken out before a row is deleted.
 */
#pragma once
// A list (master) beside its detail page when wide; when narrow only one of the two,
// chosen by showDetail, with the detail's header above the detail.
#include "framework/gui/LGUILayoutColumnTableTemplate.h"
#include "framework/gui/LGUILayoutWrapperTemplate.h"

template <class W>
class LGUILayoutMasterDetailTemplate : public LGUILayoutItemTemplate<W> {
public:
    using Item = LGUILayoutItemTemplate<W>;
    explicit LGUILayoutMasterDetailTemplate(double switchAt) : switchClass(switchAt) {
        LGUILayoutSetKindDefaults(*this);
        inner.measuresOnPlace = false;
    }
    ~LGUILayoutMasterDetailTemplate() override {
        // Has to come before the deletes: the inner rows still point to these items and would
        // delete them a second time.
        Unlink();
        delete master;
        delete detail;
        delete detailHeader;
    }
    LGUILayoutMasterDetailTemplate(const LGUILayoutMasterDetailTemplate&) = delete;
    LGUILayoutMasterDetailTemplate& operator=(const LGUILayoutMasterDetailTemplate&) = delete;

    // Each slot keeps the first item given; a later one is deleted. Return the item held.
    virtual Item* SetMaster(Item* item) { return Store(master, item); }
    virtual Item* SetDetail(Item* item) { return Store(detail, item); }
    virtual Item* SetDetailHeader(Item* item) { return Store(detailHeader, item); }
    // Which of the two a narrow arrangement shows; the owner places the layout again.
    void SetShowDetail(bool show) {
        // Changes only the flag and the columns; the header follows at the next Measure or Place.
        showDetail = show;
        SetColumnFlags();
    }

    void MeasureDefault() override { Measure(kLGUILayoutNoClass); }
    void Measure(double c) override {
        if (!Complete()) return;
        // The switch class itself counts as narrow: with 0.6, class 0.6 shows one of the two and
        // 1.0 shows both.
        narrow = (switchClass >= c);
        SetColumnFlags();
        // Set before the inner table is measured, so that a header not in use adds no height.
        if (detailHeader) detailHeader->visible = narrow && showDetail;
        inner.Measure(c);
        this->CopyMeasured(inner);
        // When narrow, returning c ends the search in MeasureToFit, as nothing lower is left to
        // try. When wide, content that does not fit is measured again at switchClass, where it
        // becomes narrow.
        this->lowerWidthClass = narrow ? c : switchClass;
        measured = true;
    }
    void FitToWidth(int width) override {
        if (!Complete()) return;
        inner.FitToWidth(width);
        this->minHeight = inner.minHeight;
    }
    void Place(W* w, int x, int y, int width, int height) override {
        if (!Complete()) return;
        if (this->measuresOnPlace) this->MeasureToFit(w, width);
        SetColumnFlags();
        if (detailHeader) {
            bool show = narrow && showDetail;
            // The header shares a column with the detail, so the column flags alone cannot hide it
            // in the wide arrangement; its controls are switched here on each placing.
            detailHeader->SetVisible(w, show);
            detailHeader->visible = show;
        }
        inner.Place(w, x, y, width, height);
    }
    void SetVisible(W* w, bool show) override {
        if (!Complete()) return;
        for (Item* item : {master, detail, detailHeader})
            if (item) item->SetVisible(w, show);
    }
    bool IsShown(W* w) override { return Complete() && (master->IsShown(w) || detail->IsShown(w)); }
    Item* FindItem(int id) override {
        if (!Complete()) return nullptr;
        for (Item* item : {master, detail, detailHeader}) {
            if (!item) continue;
            // FindItem does not test the item it is called on, so the item's own id is compared
            // first.
            if (item->GetControlId() == id) return item;
            if (Item* found = item->FindItem(id)) return found;
        }
        return nullptr;
    }
    void CollectItemsWithId(int id, LVector<Item*>& out) override {
        if (!Complete()) return;
        for (Item* item : {master, detail, detailHeader})
            if (item) item->CollectItemsWithId(id, out);
    }
    void CollectControlIds(LVector<int>& out) override {
        if (!Complete()) return;
        for (Item* item : {master, detail, detailHeader})
            if (item) item->CollectControlIds(out);
    }
    Item* Clone() const override {
        auto* copy = new LGUILayoutMasterDetailTemplate(switchClass);
        copy->CopyCommonPart(*this);
        copy->showDetail = showDetail;
        // Set before the items are added, because Rebuild gives this window to the column it
        // creates.
        copy->inner.window = inner.window;
        if (master) copy->SetMaster(master->Clone());
        if (detail) copy->SetDetail(detail->Clone());
        if (detailHeader) copy->SetDetailHeader(detailHeader->Clone());
        return copy;
    }

    Item* master = nullptr;
    Item* detail = nullptr;
    Item* detailHeader = nullptr;
    // One row: [master, detail] or [master, column {header, detail}]. It only arranges
    // the items; this item owns them.
    LGUILayoutRootTableTemplate<W> inner{nullptr};
    double switchClass;
    bool narrow = false;
    bool showDetail = false;
    bool measured = false;

private:
    bool Complete() const { return master && detail; }
    Item* Store(Item*& slot, Item* item) {
        // A refused item leaves the row as it is. The slots can be filled in any order, since each
        // accepted item builds the row anew from what is there.
        if (LGUILayoutKeepFirst(slot, item)) Rebuild();
        return slot;
    }
    void SetColumnFlags() {
        if (!Complete()) return;
        if (inner.columnAttributes.count < 2) inner.columnAttributes.SetCount(2);
        LGUILayoutTableColumnAttributes* a = inner.columnAttributes.items;
        // Wide shows both columns; narrow shows exactly one, the detail if showDetail is set and
        // the master otherwise.
        a[0].visible = !narrow || !showDetail;
        a[1].visible = !narrow || showDetail;
        a[0].visibilityChanged = a[1].visibilityChanged = true;
    }
    // Takes the items out of the inner rows without deleting them.
    void Unlink() {
        inner.CloseOpenRow();
        for (auto* row = inner.firstRow; row; row = row->next) {
            // When a header is present, the detail and the header sit in the column's own rows, so
            // those are emptied too; otherwise deleting the column would delete both items.
            for (Item* item = row->first; item; item = item->next)
                if (item == column)
                    for (auto* inside = column->firstRow; inside; inside = inside->next) inside->first = nullptr;
            row->first = nullptr;
        }
        inner.DeleteRows();
        // Its row was emptied above, so DeleteRows has not deleted the column and it is deleted
        // here.
        delete column;
        column = nullptr;
    }
    void Rebuild() {
        Unlink();
        // Without a master the row stays empty, even if a detail is already held; adding the
        // master later brings both in.
        if (!master) return;
        inner.AddItem(master);
        if (detail) AddDetail();
        inner.EndRow();
    }
    void AddDetail() {
        if (detailHeader) {
            // The column stacks header and detail in the second cell, so the inner row has two
            // cells with or without a header, matching the two column flags.
            column = new LGUILayoutColumnTableTemplate<W>(inner.window);
            column->AddItem(detailHeader);
            column->AddItem(detail);
            inner.AddItem(column);
        } else {
            inner.AddItem(detail);
        }
    }

    LGUILayoutColumnTableTemplate<W>* column = nullptr;
};
