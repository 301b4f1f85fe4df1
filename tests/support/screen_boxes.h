#pragma once

#include "monitor/frm_main.h"
#include "platform/make_control.h"

#include <QLineEdit>

// Puts the name and value boxes of the next location on the main window's screen, as a screen
// file does, and raises MaxId and LocationCount to it; returns the location's index.
inline int addLocationBoxes(frm_Main& window, const QString& name)
{
    const int index = static_cast<int>(window.RAM_LOC_TEXT.size());
    auto* nameBox = makeControl<QLineEdit>(window.screenArea(), indexedName(QStringLiteral("RAM_LOC_TEXT"), index));
    nameBox->setText(name);
    auto* valueBox = makeControl<QLineEdit>(window.screenArea(), indexedName(QStringLiteral("RAM_LOC_VAL"), index));
    window.RAM_LOC_TEXT.push_back(nameBox);
    window.RAM_LOC_VAL.push_back(valueBox);
    window.table().MaxId = static_cast<int16_t>(index);
    window.table().LocationCount = static_cast<int16_t>(index);
    return index;
}
