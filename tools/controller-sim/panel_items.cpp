#include "panel_items.h"

#include "sim_data.h"

namespace panelitems {

namespace {

constexpr uint8_t kReadAck = 0x10;
constexpr uint8_t kOutOfRange = 0x40;
constexpr uint8_t kWriteAck = 0x90;

} // namespace

std::optional<Answer> answer(SimData& data, const std::optional<uint16_t>& resetConfirmation, int dataClass, bool write,
    uint16_t dataId, uint16_t requestData)
{
    if (write && resetConfirmation && dataClass == kResetErrorClass && dataId == kResetErrorId) {
        if (requestData != *resetConfirmation) {
            return Answer{kOutOfRange, requestData};
        }
        data.setItem(kErrorCodeClass, kErrorCodeId, 0);
        return Answer{kWriteAck, requestData};
    }
    if (write && dataClass == kHeatDemandClass && dataId == kHeatDemandId) {
        // The same data item is the control panel's heat demand (FFFF) and the graph's test
        // command (FF and the power in the low byte); 0000 switches either off.
        if ((requestData >> 8) != 0xFF && requestData != 0x0000) {
            return Answer{kOutOfRange, requestData};
        }
        if (!data.item(kHeatDemandClass, kHeatDemandId)) {
            data.addItem(kHeatDemandClass, kHeatDemandId, requestData);
        }
        data.setItem(kHeatDemandClass, kHeatDemandId, requestData);
        return Answer{kWriteAck, requestData};
    }
    if (!write && data.hasEntries(dataClass, dataId)) {
        const auto entry = static_cast<uint8_t>(requestData >> 8);
        const std::optional<uint16_t> value = data.entry(dataClass, dataId, entry);
        return value ? Answer{kReadAck, *value} : Answer{kOutOfRange, requestData};
    }
    return std::nullopt;
}

} // namespace panelitems
