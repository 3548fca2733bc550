// Script operations of presentation, sound and general use: palettes and
// fades, day and night, full-screen pictures and the picture backgrounds of
// the map view, dissolves, the screen wave and shake, animations from
// RNG.MKF, scrolling cut-scene pictures, video clips, music, CD tracks,
// sound effects, waits, failure, the random skip and the no-op.
#pragma once
#include "game/script/ops.h"

namespace zel::game {

// Frame n of the animation last read from RNG.MKF: its compressed delta and
// size; null when the animation ends before it (a frame whose size is below
// 1) or its offsets leave the animation.
const uint8_t* animation_frame(int n, int32_t& size);

}  // namespace zel::game
