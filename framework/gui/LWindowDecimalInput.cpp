/*
 * Hands the limits, step and number format of up-down inputs to the peer as given. An id that
 * names another kind of control changes nothing.
 */
#include "framework/gui/LWindow.h"
#include "framework/gui/LWindowPeer.h"

void LWindow::SetUpDownRangeDecimal(int id, double minimum, double maximum, double step) {
    if (GetControlKind(id) != LControlKind::UpDownInput) return;
    m_peer->SetControlValue(id, LControlValue::Minimum, minimum);
    m_peer->SetControlValue(id, LControlValue::Maximum, maximum);
    m_peer->SetControlValue(id, LControlValue::Step, step);
}

void LWindow::SetUpDownDecimalFormat(int id, bool decimal) {
    if (GetControlKind(id) == LControlKind::UpDownInput) m_peer->SetControlDecimalFormat(id, decimal);
}
