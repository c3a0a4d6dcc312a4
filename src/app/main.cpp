/*
 * Hands the whole run of the program to RunKuguan and returns its exit code as the process result.
 */
#include "app/StartUp.h"

int main(int argc, char **argv) { return RunKuguan(argc, argv); }
