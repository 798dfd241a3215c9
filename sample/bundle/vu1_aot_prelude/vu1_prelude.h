#pragma once
// Prelude of the vector unit programs the engine compiles ahead of time on the
// player's machine (engine.vu1_aot_compiler in the settings file).

#include <cstdint>

namespace korvane::vu1 {

struct Vector {
    float x, y, z, w;
};

inline Vector madd(Vector a, Vector b, float s) {
    return {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s};
}

}  // namespace korvane::vu1
