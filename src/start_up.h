#pragma once

#include <QCoroTask>

class MyApp;

// The stored theme flag: false when nothing usable is stored (no store, no key, not a boolean).
QCoro::Task<bool> getDarkModePreference();

// Start-up after the toolkit exists: reads the stored theme, then makes and shows the root, so the first
// frame already has the right theme.
QCoro::Task<MyApp *> startApplication();

// The whole program: toolkit, start-up, event loop.
int runApplication(int argc, char *argv[]);
