#pragma once

#include <cstdint>

// The codes that a location record's fields hold, as the screen files store them.

// Specification: what the location addresses.
inline constexpr int32_t kSpecMemory = 0; // a controller memory address
inline constexpr int32_t kSpecClass = 1; // a class and a data ID of the Orlex bus

// StorageType: how the value is stored.
inline constexpr int32_t kStorageBit = 0;
inline constexpr int32_t kStorageUnsignedByte = 1;
inline constexpr int32_t kStorageSignedByte = 2;
inline constexpr int32_t kStorageUnsignedWord = 3;
inline constexpr int32_t kStorageSignedWord = 4;

// Representation: how the value is shown and entered.
inline constexpr int32_t kReprDecimal = 0;
inline constexpr int32_t kReprHexadecimal = 1;
inline constexpr int32_t kReprBinary = 2;
inline constexpr int32_t kReprOctal = 3;

// SelectByte: which byte of a 16-bit data item is the value.
inline constexpr uint8_t kSelectMsb = 0;
inline constexpr uint8_t kSelectLsb = 1;
inline constexpr uint8_t kSelectBoth = 2;

// ScanControl: flags. Polling leaves a location out only when the value is exactly
// kScanDisabled; with both bits set the location is written on every cycle.
inline constexpr uint8_t kScanDisabled = 1;
inline constexpr uint8_t kContinuousWrite = 2;
