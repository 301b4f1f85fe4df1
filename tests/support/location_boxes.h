#pragma once

#include "monitor/frm_main.h"
#include "platform/make_control.h"

#include <QLineEdit>

// Puts a location on the main window's screen as the screen file does: a name box and a value
// box of the next index, shown, and MaxId raised to it. Returns the index.
inline int addLocationBoxes(frm_Main& window, const QString& name, const QString& value = {})
{
    const int index = static_cast<int>(window.RAM_LOC_TEXT.size());
    auto* nameBox = makeControl<QLineEdit>(window.screenArea(), indexedName(QStringLiteral("RAM_LOC_TEXT"), index));
    nameBox->setText(name);
    auto* valueBox = makeControl<QLineEdit>(window.screenArea(), indexedName(QStringLiteral("RAM_LOC_VAL"), index));
    valueBox->setText(value);
    window.RAM_LOC_TEXT.push_back(nameBox);
    window.RAM_LOC_VAL.push_back(valueBox);
    window.table().MaxId = static_cast<int16_t>(index);
    return index;
}
