// Compiled with the report rules' include roots: the statements share their
// folders with the report windows, yet a window's header is not there.
#include "reports/stock/TFormKc005.h"

int layerProbeReportRulesIncludeWindow() { return 0; }
