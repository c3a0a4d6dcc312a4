#pragma once
// The program start: configuration, single-instance guard, data module,
// skin, login dialog, main window, message loop.
int RunKuguan(int argc, char **argv);

class QApplication;
// What every run sets up before the first window: the compiled-in
// resources, Qt's Chinese translations and the program's icon.
void PrepareApplication(QApplication &app);
