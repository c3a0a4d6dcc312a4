#pragma once
// Gives memory freed inside the heap back to the system. A long report run
// leaves much of what it read with freed on the heaps of the threads that
// read it (result batches, a statement's own working rows), between the
// texts its rows keep: the allocator keeps those pages, so the process
// would go on holding the run's peak beside the next window's rows.
void ReturnFreedMemory();
