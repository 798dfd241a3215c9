#pragma once

namespace vrek::launcher {

// Start-up: reading the system's font configuration (fontconfig's XML files and font
// list) is the largest single cost before the window's first paint, and it needs nothing
// of Qt. It is started on a thread of its own before the application object is built,
// runs while that, the model and the window are made, and is waited for just before the
// first text is measured, so that Qt finds it done instead of reading it a second time.
// Where Qt does not use fontconfig both calls do nothing.

// Starts the reading; once per process, before the application object exists.
void startFontConfigWarmup();
// Waits until the reading is done; harmless when it was never started or already waited
// for. It also runs when the application object goes, which must not meet the thread
// still reading.
void finishFontConfigWarmup();

}  // namespace vrek::launcher
