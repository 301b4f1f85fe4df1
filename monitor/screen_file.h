#pragma once

#include "model/location_table.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class Prompts;

// One location record of a screen file: the record kind ("L", "I" or "M"), the whole
// location record and the positions of its value and name boxes in twips.
struct ScreenLocation
{
    QString tag;
    LocationRecord record;
    float valueTop = 0;
    float valueLeft = 0;
    float nameTop = 0;
    float nameLeft = 0;
};

// One free text label of a screen file ("T" record).
struct ScreenLabel
{
    QString caption;
    float top = 0;
    float left = 0;
    QString fontName;
    float fontSize = 0;
    bool bold = false;
    bool italic = false;
    int32_t textColour = 0;
};

// The screen as a screen file holds it: the background colour (a BGR colour value), the
// locations in index order 1, 2, 3... and the labels in index order.
struct ScreenFileContent
{
    int32_t screenColour = 0;
    std::vector<ScreenLocation> locations;
    std::vector<ScreenLabel> labels;
};

inline constexpr int kMaxScreenLocations = 512; // the location table's indexes 1 to 512
inline constexpr int kMaxScreenLabels = 32767; // the screen's label counter is a 16-bit number

// The outcome of reading a screen file. On failure `error` is a run-time error number (53 file
// not found, 13 an item that is no number, 6 a number too large for its field, more than 32767
// text labels or a line longer than any screen file holds, 62 the file ends inside a record, 9
// more than 512 locations) and the content is what was read before the failure.
struct ScreenFileReadResult
{
    ScreenFileContent content;
    // 0 Varnic, 1 Orlex, 2 Modbus: from the last "I" (Orlex) or "M" (Modbus) record tag;
    // a file with neither opens under Varnic.
    int protocolKind = 0;
    int error = 0;
    bool ok() const { return error == 0; }
};

// Reads and writes screen files ("vsn"). A screen file is a Latin-1 text of comma-separated
// items: quoted texts, whole numbers, floats in their shortest form and #TRUE#/#FALSE#. Line 1
// is the screen colour, then one record per location ("L" memory, "I" class, "M" class under
// Modbus) and one per text label ("T"). The reader takes items one after another, so it does
// not depend on where the lines break. The main window builds its boxes from the content.
class ScreenFile
{
public:
    static ScreenFileReadResult read(const QString& path);
    static ScreenFileReadResult parse(const QByteArray& bytes);

    // The bytes of a screen file, one line per record, CR LF line ends. A register group's count
    // is written only as far as its members reach.
    static QByteArray serialize(const ScreenFileContent& content);
    // Writes the file whole or not at all (a failed write leaves the old file as it was);
    // returns 0 or a run-time error number.
    static int write(const QString& path, const ScreenFileContent& content);

    // The record kind a location is saved as: a memory location (Specification 0) is "L"; a
    // class location is "M" while the Modbus protocol is chosen, else "I".
    static QString recordTag(const LocationRecord& record, int protocol);

    // The box text of a value box until the location is first polled ("Value 7").
    static QString valuePlaceholder(int index);
    // The messages of the open and the save failure.
    static QString openFailureMessage(int errorNumber, const QString& fileName);
    static QString saveFailureMessage(int errorNumber, const QString& fileName);
    // The file name the Save-as dialog proposes when the screen has no file: a name longer than
    // 4 characters whose last 4 are not ".vsn" (any case) gets them replaced by ".vsn".
    static QString proposedSaveName(const QString& lastDialogName);
    // The path a save takes: a file name without an extension gets ".vsn"; any other is kept.
    static QString withScreenExtension(const QString& path);
    // The default ID description file for a protocol kind.
    static QString defaultIdFile(int protocolKind);
};

inline const QString kScreenExtension = QStringLiteral("vsn");
inline const QString kScreenFileFilter = QStringLiteral("Windows Varnic Screens (*.vsn)|*.vsn");
inline const QString kSaveChangesQuestion = QStringLiteral("The screen was changed. Do you want to save the changes?");

// The question before a changed screen is replaced or left (open, New Screen, Refresh Screen, a
// dropped screen, the exit): Yes runs `save`. False when the user chose to save and the save
// did not happen (a failure or a cancelled dialog): the caller then stops, so the changes stay.
bool offerToSaveChangedScreen(Prompts& prompts, bool changed, const std::function<bool()>& save);
