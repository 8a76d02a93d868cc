#include "app/editors/EditorPickers.h"

LEditorPickers& EditorPickers() {
    static LEditorPickers pickers;
    return pickers;
}
