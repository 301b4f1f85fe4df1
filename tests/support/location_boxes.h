#pragma once

#include "monitor/frm_main.h"
#include "monitor/screen_layout.h"

// Puts a location on the main window's screen as the screen file does: the name box and the
// value box of the next index in the screen model, shown, with MaxId and LocationCount raised
// to it; the widgets follow the model. Returns the index.
inline int addLocationBoxes(frm_Main& window, const QString& name, const QString& value = {})
{
    const int index = window.table().MaxId + 1;
    LocationBoxes& boxes = window.screenLayout().createLocation(index);
    boxes.name.text = name;
    boxes.name.visible = true;
    boxes.value.text = value;
    boxes.value.visible = true;
    window.table().MaxId = static_cast<int16_t>(index);
    window.table().LocationCount = static_cast<int16_t>(index);
    window.syncScreen();
    return index;
}

// Hides the boxes of a location as deleting it does; its index stays.
inline void hideLocationBoxes(frm_Main& window, int index)
{
    LocationBoxes& boxes = window.screenLayout().location(index);
    boxes.name.visible = false;
    boxes.value.visible = false;
    boxes.check.visible = false;
    window.syncScreen();
}
