#pragma once

class QWidget;

namespace vrek::launcher {

// Benchmark hook (VREK_LAUNCHER_FIRST_PAINT): when asked, prints "painted" on standard
// output once the window has painted for the first time, then quits. Returns asked.
bool startFirstPaintProbeIfAsked(QWidget& window, bool asked);

}  // namespace vrek::launcher
