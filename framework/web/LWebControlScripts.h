#pragma once
// Small scripts written straight into a page for one control. Connection thread.
class LWebResponse;

// Enables or disables the control of that id once the page has loaded to it.
void WebWriteEnableScript(LWebResponse& page, int id, bool enabled);
