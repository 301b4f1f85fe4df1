/*
 * Makes the listing and image files from an EEPROM definition source and computes the source's
 * checksum, showing each failure through Prompts. makeOutputFiles checks the output names against
 * the source, reads and converts the source, then writes every chosen output in a single
 * writeWholeFiles call. Both operations read the source through readSource.
 */
#include "transfer/prom_file_generator.h"

#include "platform/prompts.h"
#include "platform/text_file.h"
#include "transfer/eeprom_def_file.h"
#include "transfer/run_time_error.h"

#include <QFileInfo>

namespace {

// Two spellings of one file: the same text, or the same file once links are followed.
bool samePath(const QString& a, const QString& b)
{
    // Matching the text first also catches a file that does not exist yet.
    if (a == b) {
        return true;
    }
    const QFileInfo first(a);
    const QFileInfo second(b);
    // canonicalFilePath is empty for a file that does not exist, so both files must exist or two
    // missing files would compare equal.
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

// The source's lines. Definition files come from old editors too, so a CR alone ends a line as
// well as CR LF and LF.
TextReadResult readSource(const QString& source)
{
    return readTextFile(source, kTextLineLimit, TextLineReader::LineEnds::CrLfLfOrCr);
}

} // namespace

PromFileGenerator::PromFileGenerator(Prompts& prompts)
    : m_prompts(prompts)
{}

bool PromFileGenerator::makeOutputFiles(const QString& source, Outputs outputs)
{
    const QString listingPath = eepromSiblingPath(source, QStringLiteral("vrn"));
    const QString imagePath = eepromSiblingPath(source, QStringLiteral("bin"));
    // A source named like its output would be replaced by what is made of it.
    if ((outputs.listing && samePath(listingPath, source)) || (outputs.image && samePath(imagePath, source))) {
        m_prompts.message(QStringLiteral("The source file ") + boxQuote(source) +
                QStringLiteral(" would be replaced by an output file, which takes the source's name with the "
                               "extension \"vrn\" or \"bin\".\r\nRename the source file and choose it again."),
            MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Error"));
        return false;
    }
    const TextReadResult read = readSource(source);
    if (!read.ok()) {
        showRunTimeError(m_prompts, read.error);
        return false;
    }
    const EepromConversion conversion = convertEepromDefinition(read.lines);
    // Every failing status reports and returns before any file is written.
    switch (conversion.status) {
    case EepromConversion::Status::ValueError:
        m_prompts.message(eepromValueErrorText(conversion.valueErrorPlace), MsgButtons::Ok, MsgIcon::Critical,
            QStringLiteral("Error"));
        return false;
    case EepromConversion::Status::Failed:
        showRunTimeError(m_prompts, conversion.errorNumber);
        return false;
    case EepromConversion::Status::Done:
        break;
    }
    // The chosen outputs go to writeWholeFiles together, image first, then listing.
    QList<WholeFile> files;
    if (outputs.image) {
        files.append({imagePath, conversion.image});
    }
    if (outputs.listing) {
        files.append({listingPath, joinTextLines(conversion.listing)});
    }
    // A non-zero result is a run-time error number, shown with its description.
    if (const int error = writeWholeFiles(files); error != 0) {
        showRunTimeError(m_prompts, error);
        return false;
    }
    m_prompts.message(QStringLiteral("Varnic File is generated"), MsgButtons::Ok, MsgIcon::Information,
        QStringLiteral("File Generation Done..."));
    return true;
}

std::optional<QString> PromFileGenerator::fileChecksum(const QString& source)
{
    const TextReadResult read = readSource(source);
    if (!read.ok()) {
        // Only a beep is given here; the caller gets nothing to show.
        m_prompts.beep();
        return std::nullopt;
    }
    return eepromFileChecksum(read.lines);
}
