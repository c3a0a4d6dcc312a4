// Compiled with the posting service's include roots: a document window's
// header is not there, so this does not compile.
#include "documents/DocumentModel.h"

int layerProbeStockIncludesWindow() { return 0; }
