/*
 * Gives the location dialog its view of the main window: MicroType and the polling flag to read,
 * and edits to one location's name, value and scan boxes. Every edit goes through change(), which
 * writes the screen model's LocationBoxes first and then calls syncLocation so the widgets show
 * the new state. markScreenChanged sets VSNChanged and refreshes the title.
 */
#include "monitor/location_dialog_link.h"

#include "model/location_table.h"
#include "monitor/frm_main.h"
#include "monitor/screen_layout.h"
#include "protocol/poll_engine.h"

LocationDialogLink::LocationDialogLink(frm_Main& window)
    : m_window(window)
{}

template <typename Change> void LocationDialogLink::change(int index, Change apply)
{
    // Locations are numbered from 1; an index outside the table, or a location the screen never
    // created, is ignored without a sync. The bounds are checked before location(index) is called.
    if (index < 1 || index >= kLocationTableSize || !m_window.screenLayout().location(index).created) {
        return;
    }
    apply(m_window.screenLayout().location(index));
    // The sync comes after the model change so the widgets show the new state and a later drag or
    // save keeps it.
    m_window.syncLocation(index);
}

int16_t LocationDialogLink::MicroType() const
{
    return m_window.MicroType;
}

bool LocationDialogLink::CommActive() const
{
    return m_window.engine().CommActive;
}

void LocationDialogLink::setLocationColour(int index, int32_t colour)
{
    change(index, [colour](LocationBoxes& boxes) {
        boxes.name.backColour = colour;
        boxes.value.backColour = colour;
    });
}

void LocationDialogLink::setNameText(int index, const QString& text)
{
    change(index, [&text](LocationBoxes& boxes) { boxes.name.text = text; });
}

void LocationDialogLink::setNameToolTip(int index, const QString& text)
{
    change(index, [&text](LocationBoxes& boxes) { boxes.name.toolTip = text; });
}

void LocationDialogLink::setValueToolTip(int index, const QString& text)
{
    change(index, [&text](LocationBoxes& boxes) { boxes.value.toolTip = text; });
}

void LocationDialogLink::setNameItalic(int index, bool italic)
{
    change(index, [italic](LocationBoxes& boxes) { boxes.name.italic = italic; });
}

void LocationDialogLink::setScanChecked(int index, bool checked)
{
    // The box's own click rule would derive bit 0 of ScanControl and the italic style from the
    // new value; the dialog has just stored both the same way.
    change(index, [checked](LocationBoxes& boxes) { boxes.check.checked = checked; });
}

void LocationDialogLink::hideLocation(int index)
{
    // The location keeps its index; SaveScreenFile skips locations whose name box is hidden, so
    // this one is left out of the next save.
    change(index, [](LocationBoxes& boxes) {
        boxes.name.visible = false;
        boxes.value.visible = false;
        boxes.check.visible = false;
    });
}

void LocationDialogLink::markScreenChanged()
{
    m_window.VSNChanged = true;
    m_window.ShowTitle();
}

void LocationDialogLink::setPanelText(int panel, const QString& text)
{
    m_window.setPanelText(panel, text);
}
