#pragma once
// Registers the resources compiled into the core library (skins, the
// account-set catalogue and initial data). Call once before they are read.
void InitCoreResources();
