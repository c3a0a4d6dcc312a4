#pragma once
// The program start: configuration, single-instance guard, data module,
// skin, login dialog, main window, message loop.
int RunKuguan(int argc, char **argv);
