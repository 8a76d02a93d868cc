#pragma once
// What a text input does beyond GTK's entry, one editor per entry for the entry's
// lifetime: a paste command instead of pasting when the input carries one, click and
// focus commands, the selection collapsed when the focus goes, an undo and redo
// history of its own (Ctrl+Z, Ctrl+Shift+Z; typing in a row is one step), and Tab /
// Shift+Tab to the next / previous control in creation order without inserting a
// tab. Main thread.
#include <string>
#include <vector>

class LCocoaView;
typedef struct _GtkWidget GtkWidget;

// The commands a view sends to its window for its events; -1 when never set (which
// only refreshes the window's controls).
enum class LCommandKey { Paste, Click, Focus, EndEdit, MenuOpen, MenuClose };
void LCocoaSetCommandId(LCocoaView* view, LCommandKey key, int command);
int LCocoaGetCommandId(LCocoaView* view, LCommandKey key);
// OnCommand of the view's window, then its UpdateControls; a negative id only
// refreshes. False when the view has no live window.
bool LCocoaSendCommandWithKey(LCocoaView* view, LCommandKey key);

class LCocoaTextInputFieldEditor {
public:
    // entry belongs to control (the input's view); the editor deletes itself with the
    // entry.
    static LCocoaTextInputFieldEditor* Attach(LCocoaView* control, GtkWidget* entry);

    static LCocoaTextInputFieldEditor* FromEntry(GtkWidget* entry);

    bool Undo();
    bool Redo();
    // The prompt shown in light grey, 7 points from the left and centred, while the
    // input is empty.
    void SetPrompt(const char* utf8);
    // Test seam: the tests read the prompt a field was given through it.
    const std::string& GetPrompt() const { return m_prompt; }

private:
    struct Step {
        bool insert;
        int position;  // characters
        std::string text;
    };
    LCocoaTextInputFieldEditor(LCocoaView* control, GtkWidget* entry) : m_control(control), m_entry(entry) {}
    void Record(bool insert, int position, const char* text, int bytes);
    void Apply(const Step& step, bool reverse);
    static void OnInsert(GtkWidget*, const char* text, int length, int* position, void* self);
    static void OnDelete(GtkWidget*, int start, int end, void* self);
    static void OnPaste(GtkWidget*, void* self);
    static int OnButtonPress(GtkWidget*, void* event, void* self);
    static int OnFocusIn(GtkWidget*, void* event, void* self);
    static int OnFocusOut(GtkWidget*, void* event, void* self);
    static int OnKeyPress(GtkWidget*, void* event, void* self);
    static void OnDestroyed(void* self, void* entry);
    static int OnDrawAfter(GtkWidget* entry, struct _cairo* cr, void* self);

    LCocoaView* m_control;
    GtkWidget* m_entry;
    std::vector<Step> m_undo, m_redo;
    bool m_applying = false;
    std::string m_prompt;
};

// Moves the keyboard focus of view's window to the next (or previous) control that
// takes it, in creation order, wrapping around.
void LCocoaSelectNextKeyView(LCocoaView* from, bool forward);
