#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
struct ToolServices;

// The modal dialog "Generate parameter file": which locations of the monitor screen go into
// the file, and Save, which asks for the path and writes the file from the values the screen
// shows (saveParameterFile). It stays open after a save, so several files can be made in a row.
// Uses no port, so it opens also while the main window polls.
class frmGenParFile : public QDialog
{
    Q_OBJECT
public:
    explicit frmGenParFile(ToolServices& services, QWidget* parent = nullptr);

    void cmdSave_Click();
    void cmdCancel_Click();

    QCheckBox* chkClass5 = nullptr;
    QCheckBox* chkClass7EE = nullptr;
    QCheckBox* chkClass7RAM = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    ToolServices& m_services;
};
