#pragma once
// Told by an up/down input about its text part: Return was pressed there, or the value
// changed (the observer reads the value itself).
class LDecimalInputControlNotify {
public:
    virtual ~LDecimalInputControlNotify() = default;
    virtual void OnReturnKey() = 0;
    virtual void OnValueChanged() = 0;
};
