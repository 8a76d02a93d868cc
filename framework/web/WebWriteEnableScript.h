#pragma once
// The script that enables or disables one control of a page once it is written.
// Connection thread only.
class LWebResponse;

void WebWriteEnableScript(LWebResponse& page, int id, bool enabled);
