#pragma once
// The arrows of an up/down input: two small buttons that step a value within
// minimum..maximum (no wrapping) and then run the owner's action. They take no focus.
#include <functional>

#include "framework/cocoa/LCocoaView.h"

class LCocoaStepperImpl : public LCocoaView {
public:
    LCocoaStepperImpl();
    double GetMinValue() const { return m_minimum; }
    double GetMaxValue() const { return m_maximum; }
    double GetIncrement() const { return m_increment; }
    double GetDoubleValue() const { return m_value; }
    void SetMinValue(double value) { m_minimum = value; }
    void SetMaxValue(double value) { m_maximum = value; }
    void SetIncrement(double value) { m_increment = value; }
    // Kept within the range.
    void SetDoubleValue(double value);
    void SetAction(std::function<void()> action) { m_action = std::move(action); }
    // Test seam: the tests click the stepper's buttons through it.
    GtkWidget* GetUpButton() const { return m_up; }
    // What a click on an arrow does.
    void Step(bool up);

private:
    static void OnClicked(GtkWidget* button, void* self);
    GtkWidget* m_up = nullptr;
    double m_minimum = 0, m_maximum = 100, m_increment = 1, m_value = 0;
    std::function<void()> m_action;
};
