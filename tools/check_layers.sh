#!/usr/bin/env bash
# Fails when a framework library includes application code, or when a library
# includes a layer above it: the libraries point one way, from the application
# down to the framework (see the Layout section of the README).
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
if hits=$(grep -rn --include='*.h' --include='*.cpp' '#include "app/' framework/); then
  echo "framework/ includes app/:"; echo "$hits"; status=1
fi
# GTK lives in the window back-end only (and in the tests that drive real windows).
if hits=$(grep -rn --include='*.h' --include='*.cpp' -E '#include [<"](gtk/|gdk/|gdk-pixbuf/)' framework app | grep -v '^framework/cocoa/'); then
  echo "GTK included outside framework/cocoa:"; echo "$hits"; status=1
fi
# The window layer reaches the back-end only through its own interfaces.
if hits=$(grep -rn --include='*.h' --include='*.cpp' '#include "framework/cocoa/' framework/gui framework/web framework/platform); then
  echo "the window layer includes the GTK back-end:"; echo "$hits"; status=1
fi
for dir in framework/core framework/store; do
  if hits=$(grep -rn --include='*.h' --include='*.cpp' -E '#include "framework/(web|net|gui|cocoa)/' "$dir"); then
    echo "$dir includes a library above it:"; echo "$hits"; status=1
  fi
done
if hits=$(grep -rn --include='*.h' --include='*.cpp' -E '#include "(framework/web|framework/gui|framework/cocoa)/' app/records app/render app/reports); then
  echo "business rules or renderers include the web or window layer:"; echo "$hits"; status=1
fi
# The renderers draw what the reports build, through their own report reference.
if hits=$(grep -rn --include='*.h' --include='*.cpp' '#include "app/reports/' app/records app/render); then
  echo "business rules or renderers include the reports:"; echo "$hits"; status=1
fi
# The editors' windows are linked by the desktop program only: the libraries the
# service links never include them, and they include no window folder above them.
if hits=$(grep -rn --include='*.h' --include='*.cpp' '#include "app/editors/' app/records app/render app/shell app/settings app/webpages app/output app/reports app/install app/sync 2>/dev/null); then
  echo "a library of the service includes the editors:"; echo "$hits"; status=1
fi
if hits=$(grep -rn --include='*.h' --include='*.cpp' -E '#include "app/(lists|desktop|webpages)/' app/editors); then
  echo "the editors include a library above them or the web pages:"; echo "$hits"; status=1
fi
[ $status -eq 0 ] && echo "layers: no include points up"
exit $status
