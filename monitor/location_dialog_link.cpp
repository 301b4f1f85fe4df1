#include "monitor/location_dialog_link.h"

#include "locations/options.h"
#include "monitor/frm_main.h"
#include "monitor/screen_geometry.h"
#include "protocol/poll_engine.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

template <typename T> T* element(const std::vector<T*>& controls, int index)
{
    return index >= 0 && static_cast<size_t>(index) < controls.size() ? controls[static_cast<size_t>(index)] : nullptr;
}

void setBackground(QLineEdit* box, int32_t colour)
{
    if (box != nullptr) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, colorFromBgr(static_cast<uint32_t>(colour)));
        box->setPalette(palette);
    }
}

} // namespace

LocationDialogLink::LocationDialogLink(frm_Main& window, Options& options)
    : m_window(window)
    , m_options(options)
{}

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
    setBackground(element(m_window.RAM_LOC_TEXT, index), colour);
    setBackground(element(m_window.RAM_LOC_VAL, index), colour);
}

void LocationDialogLink::setNameText(int index, const QString& text)
{
    if (QLineEdit* box = element(m_window.RAM_LOC_TEXT, index)) {
        box->setText(text);
    }
}

void LocationDialogLink::setNameToolTip(int index, const QString& text)
{
    if (QLineEdit* box = element(m_window.RAM_LOC_TEXT, index)) {
        box->setToolTip(text);
    }
}

void LocationDialogLink::setValueToolTip(int index, const QString& text)
{
    if (QLineEdit* box = element(m_window.RAM_LOC_VAL, index)) {
        box->setToolTip(text);
    }
}

void LocationDialogLink::setNameItalic(int index, bool italic)
{
    if (QLineEdit* box = element(m_window.RAM_LOC_TEXT, index)) {
        QFont font = box->font();
        font.setItalic(italic);
        box->setFont(font);
    }
}

void LocationDialogLink::setScanChecked(int index, bool checked)
{
    // The box's own rule would derive bit 0 of ScanControl and the italic style from the new
    // value; the dialog has just stored both the same way.
    if (QCheckBox* box = element(m_window.RAM_LOC_CHECK, index)) {
        box->setChecked(checked);
    }
}

void LocationDialogLink::hideLocation(int index)
{
    for (QWidget* box : {static_cast<QWidget*>(element(m_window.RAM_LOC_TEXT, index)),
             static_cast<QWidget*>(element(m_window.RAM_LOC_VAL, index)),
             static_cast<QWidget*>(element(m_window.RAM_LOC_CHECK, index))}) {
        if (box != nullptr) {
            box->hide();
        }
    }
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

void LocationDialogLink::setMicroType(int16_t microType)
{
    m_window.MicroType = microType;
}

void LocationDialogLink::chooseMicroSelect(int member)
{
    m_options.MicroSelect = member;
}

void LocationDialogLink::setMicroChoiceLocked(bool)
{
    // The live options hold no enabled state of the microprocessor choice; the Options
    // window applies the lock to its own controls.
}

void LocationDialogLink::setRefreshScreenEnabled(bool)
{
    // The toolbar has no Refresh Screen button yet.
}
