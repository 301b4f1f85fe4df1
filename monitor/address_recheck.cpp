/*
 * Compares each memory location's stored address with the one the loaded symbol tables give. With
 * the user's one-time consent, it rewrites the address. check chooses the look-up by
 * microprocessor kind and pads NEC results to four digits. An empty result never counts as a
 * mismatch. m_asked and m_adapt keep the first answer for the object's lifetime, and m_adaptedAny
 * records whether any record changed.
 */
#include "monitor/address_recheck.h"

#include "platform/conversions.h"

#include <utility>

namespace {

constexpr int kMicroAtMega = 0;
constexpr int kMicroXMega = 1;
constexpr int kMicroNec = 2;

} // namespace

AddressRecheck::AddressRecheck(int microType, SymbolLookups lookups, std::function<bool(const QString& question)> ask)
    : m_microType(microType)
    , m_lookups(std::move(lookups))
    , m_ask(std::move(ask))
{}

QString AddressRecheck::question(int microType)
{
    return microType == kMicroNec ? QStringLiteral("Addresses are not corresponding with NEC file. Adapt addresses ?")
                                  : QStringLiteral("Addresses are not corresponding with MAP file. Adapt addresses ?");
}

bool AddressRecheck::check(LocationRecord& record)
{
    QString found;
    // It starts as the record's own bit, so only the NEC bit look-up can make the bits differ.
    uint8_t foundBit = record.BitAddress;
    if (m_microType == kMicroAtMega || m_microType == kMicroXMega) {
        // A look-up that was not supplied leaves found empty, which gives no mismatch.
        if (m_lookups.GetOmbryLstByteAddress) {
            found = m_lookups.GetOmbryLstByteAddress(record.ActualVariable, record.StorageType);
        }
    } else if (m_microType == kMicroNec) {
        if (record.StorageType == kStorageBit) {
            if (m_lookups.GetNECLstBitAddress) {
                const SymbolLookups::BitAddress bit = m_lookups.GetNECLstBitAddress(record.ActualVariable);
                found = bit.address;
                foundBit = bit.bit;
            }
        } else if (m_lookups.GetNECLstByteAddress) {
            found = m_lookups.GetNECLstByteAddress(record.ActualVariable);
        }
        // The list look-ups drop leading zeros; the stored address has four digits.
        if (!found.isEmpty()) {
            found = zeroPad(found, 4);
        }
    } else {
        // Any other kind, such as 3, is never checked and never asks.
        return false;
    }
    // A symbol that is not in the loaded tables is never a mismatch.
    if (found.isEmpty()) {
        return false;
    }
    const bool mismatch = found != record.Address.text() || foundBit != record.BitAddress;
    if (!mismatch) {
        return false;
    }
    if (!m_asked) {
        m_asked = true;
        // Without an ask function the answer counts as No: no question is shown, and nothing is
        // adapted.
        m_adapt = m_ask && m_ask(question(m_microType));
    }
    if (!m_adapt) {
        // After a No, every later mismatch returns here without asking again.
        return false;
    }
    record.Address = found;
    record.BitAddress = foundBit;
    m_adaptedAny = true;
    return true;
}
