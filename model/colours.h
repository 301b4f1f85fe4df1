#pragma once

#include <cstdint>

// Colours are BGR values as the screen files keep them (0x00BBGGRR); values with the top bit
// set name a system colour. The monitor screen and the location dialog colour the boxes with
// these.
inline constexpr int32_t kDefaultScreenColour = 0xFF8080;
inline constexpr int32_t kSystemWindowColour = static_cast<int32_t>(0x80000005u);
inline constexpr int32_t kNewBoxColour = 0xFFFFFF; // white
inline constexpr int32_t kDialogOpenColour = 0x00FFFF; // yellow: the location's dialog is open
inline constexpr int32_t kRegisterGroupColour = 0xFFFF00; // cyan: head or member of a register group
