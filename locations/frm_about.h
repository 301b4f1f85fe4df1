#pragma once

#include <QDialog>

#include <vector>

class QFrame;
class QLabel;
class QPushButton;

// "V" major.minor.revision of a version: V2.0.3.
QString versionText(int major, int minor, int revision);

// The About box: the program's title and version with a short description. Shown without
// modality from the Help menu; OK, Enter and Escape close it and it is deleted on closing, so
// each display builds it anew.
class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Fills the caption, the title and the version.
    void Form_Load();
    void cmdOK_Click();

    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblDisclaimer = nullptr;
    std::vector<QFrame*> Line1;
    QPushButton* cmdOK = nullptr;
};
