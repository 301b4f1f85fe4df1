#pragma once

#include <cstdint>
#include <optional>

class SimData;

// The data items of a controller that need more than a stored value, as the program's control
// panel asks for them: items with entries (the error history: the request's high data byte
// chooses the entry), the Reset Error write (data ID 00AB, class 3), which only the controller's
// confirmation word resets, and the Heat Demand write (data ID 000E, class 1) of FFFF (on) or
// 0000 (off). Used by the Orlex responder before its plain item rules.
namespace panelitems {

inline constexpr uint16_t kResetErrorId = 0x00AB;
inline constexpr int kResetErrorClass = 3;
inline constexpr uint16_t kHeatDemandId = 0x000E;
inline constexpr int kHeatDemandClass = 1;
inline constexpr uint16_t kErrorCodeId = 0x0032;
inline constexpr int kErrorCodeClass = 1;

// The reply's kind (high nibble of its type byte) and data.
struct Answer
{
    uint8_t kind = 0;
    uint16_t data = 0;
};

// The answer to a request of one of these items, or nothing when the plain rules apply. A
// reset with the right word is acknowledged and clears the error code (item 0032, class 1, when
// the data file has it); a wrong word, a Heat Demand value other than FFFF or 0000 and an entry
// the data file does not list are answered as out of range.
std::optional<Answer> answer(SimData& data, const std::optional<uint16_t>& resetConfirmation, int dataClass, bool write,
    uint16_t dataId, uint16_t requestData);

} // namespace panelitems
