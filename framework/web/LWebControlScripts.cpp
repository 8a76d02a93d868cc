/*
 * Sets the DOM's disabled flag as the browser parses it, so the control must come earlier.
 */
#include "framework/web/LWebControlScripts.h"

#include "framework/web/LWebResponse.h"

void WebWriteEnableScript(LWebResponse& page, int id, bool enabled) {
    page.Printf("<script type=\"text/javascript\">\ndocument.getElementById(\"%d\").disabled = %s;\n</script>\n", id,
                enabled ? "false" : "true");
}
