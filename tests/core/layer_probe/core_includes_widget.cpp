// Compiled with the core's include root only: a widget-layer header is not
// there, so this does not compile.
#include "core/ui/MsgBox.h"

int layerProbeCoreIncludesWidget() { return 0; }
