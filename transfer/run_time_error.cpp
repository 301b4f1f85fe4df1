/*
 * Builds the text of a run-time error from its number and description and shows it in a critical
 * box, followed by a beep.
 */
#include "transfer/run_time_error.h"

#include "platform/conversions.h"
#include "platform/prompts.h"

QString runTimeErrorText(int errorNumber)
{
    return QStringLiteral("Error :") + numberText(errorNumber) + u' ' + errorDescription(errorNumber);
}

void showRunTimeError(Prompts& prompts, int errorNumber)
{
    prompts.message(runTimeErrorText(errorNumber), MsgButtons::Ok, MsgIcon::Critical, kRunTimeErrorTitle);
    prompts.beep();
}
