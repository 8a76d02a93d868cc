#pragma once
// The kinds of control a window creates by id. Accessors check the kind of the control
// an id names and do nothing for another kind. The back-end shows each kind with a
// widget of its own; later control work replaces those widgets without changing the
// kinds callers see.
enum class LControlKind {
    Missing,          // no control has the id
    PushButton,       // a plain push button ('ok  ', 'not!' and the like)
    CheckTypeButton,  // a button that toggles, keeping its state
    CoolButton,       // a flat button with an image and/or text
    HelpButton,       // the round help button
    CheckBox,
    RadioButton,
    GroupBox,
    StaticText,
    TextInput,
    PasswordInput,
    UpDownInput,      // a numeric input; its arrows are a part with the input's id + 1
    UpDownArrows,     // that arrows part
    TrackBar,
    Separator,
    Image,
    ProgressBar,
    HiddenView,       // a view that only holds an id (a placeholder for the layout)
    TabView,          // a strip of labelled tabs over a page area
    HyperLink,        // a coloured, underlined text that opens its address or sends its id
    DateTimePicker,   // date and/or time elements stepped by keys, a calendar to pick from
    CommandLinkButton,  // a painted button with a title line and a note under it
    PullDownList,     // a button showing the chosen entry that opens a menu of entries
    ComboBox,         // a text field with a list of suggestions below it
    EditView,         // a multi-line (or single-line) text view inside a scroll view with the id
    Other,            // a kind a later part of the window layer adds
};

// Buttons of every style: state, key equivalent, title.
constexpr bool LControlKindIsButton(LControlKind kind) {
    return kind >= LControlKind::PushButton && kind <= LControlKind::RadioButton;
}

// Controls whose text a program reads and writes as a text field's.
constexpr bool LControlKindIsTextField(LControlKind kind) {
    return kind == LControlKind::StaticText || kind == LControlKind::TextInput ||
           kind == LControlKind::PasswordInput || kind == LControlKind::UpDownInput ||
           kind == LControlKind::ComboBox || kind == LControlKind::EditView;
}

// Inputs the user edits.
constexpr bool LControlKindIsTextInput(LControlKind kind) {
    return kind == LControlKind::TextInput || kind == LControlKind::PasswordInput ||
           kind == LControlKind::UpDownInput || kind == LControlKind::ComboBox || kind == LControlKind::EditView;
}
