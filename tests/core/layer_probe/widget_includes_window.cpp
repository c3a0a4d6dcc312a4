// Compiled with the widget layer's include roots: a subsystem's window is
// not there, so this does not compile.
#include "masterdata/TFormCapture.h"

int layerProbeWidgetIncludesWindow() { return 0; }
