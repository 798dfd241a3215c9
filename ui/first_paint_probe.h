#pragma once

class QWidget;

namespace vrek::launcher {

// Benchmark hook: when VREK_LAUNCHER_FIRST_PAINT is set, prints "painted" on standard
// output once the window has painted for the first time, then quits. Returns false when
// the variable is not set.
bool startFirstPaintProbeIfAsked(QWidget& window);

}  // namespace vrek::launcher
