#pragma once
// A dialog that takes the keys its controls leave: they go to the standard shortcuts
// with the dialog's own shortcut table.
#include "framework/core/LKey.h"
#include "framework/gui/LDialog.h"

class LKeyDialog : public LDialog {
public:
    bool OnUnhandledKey(const LKey& key) override {
        return HandleStandardMenuCommand(key.code, m_shortcuts, m_shortcutCount);
    }
    void SetShortcutTable(const LKeyToCommandMap* table, size_t count) {
        m_shortcuts = table;
        m_shortcutCount = count;
    }

private:
    const LKeyToCommandMap* m_shortcuts = nullptr;
    size_t m_shortcutCount = 0;
};
