#pragma once
// Shows the database layer's notices about its connections (one opened
// again after the server dropped it) through the message routine, once the
// action that met it has returned to the event loop.
void ShowConnectionNoticesInBoxes();
