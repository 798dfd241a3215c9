#pragma once

#include <functional>

class QWidget;

namespace vrek::launcher {

// Runs `then` once, from the event loop, after the first paint of any widget in `window`,
// so that the whole first frame is finished before it. Work the player need not wait for
// to see the window goes here.
void runAfterFirstPaint(QWidget& window, std::function<void()> then);

// Benchmark hook (VREK_LAUNCHER_FIRST_PAINT): when asked, prints "painted" on standard
// output once the window has painted for the first time, then quits. Returns asked.
bool startFirstPaintProbeIfAsked(QWidget& window, bool asked);

}  // namespace vrek::launcher
