#include "core/grid/FreedMemory.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    // Every heap, the threads' too: the whole free pages inside them go back.
    malloc_trim(0);
#endif
}
