/*
 * Checks the parameter file window, which writes the screen values of the location kinds whose
 * boxes are ticked to a chosen file. SetUp fills the fake location table and screen before
 * building the window, so the window sees two shown locations with values 10 and 20. Each save
 * answers the file dialog with a path and the add-to-project question with No, and the written
 * data lines are compared.
 */
#include "model/location_codes.h"
#include "tests/support/tool_services_fakes.h"
#include "transfer/frm_gen_par_file.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FrmGenParFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A class-5 location and a RAM location.
        fakes.locations.MaxId = 2;
        fakes.locations[1].Alias = QStringLiteral("Tset");
        fakes.locations[1].Class = 5;
        fakes.locations[1].Address = QStringLiteral("0123");
        fakes.locations[1].Representation = kReprDecimal;
        fakes.locations[2].Alias = QStringLiteral("Mode");
        fakes.locations[2].Specification = kSpecMemory;
        fakes.locations[2].Address = QStringLiteral("F200");
        fakes.locations[2].Representation = kReprDecimal;
        for (int i = 1; i <= 2; ++i) {
            fakes.screen.showLocation(i, fakes.locations[i].Alias);
            // Location 1 shows 10 and location 2 shows 20.
            fakes.screen.setValueText(i, QString::number(i * 10));
        }
        window = std::make_unique<frmGenParFile>(services);
        window->show();
    }

    template <typename T> T* control(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    // Keeps only data lines: the file is split on CR LF, dropping empty pieces (including the one
    // after the final line end) and comment lines starting with *.
    QStringList dataLines(const QString& path) const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList lines;
        for (const QString& line : QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"))) {
            if (!line.isEmpty() && !line.startsWith(u'*')) {
                lines << line;
            }
        }
        return lines;
    }

    QTemporaryDir dir;
    ToolServicesFakes fakes;
    // Initialised from fakes, which is declared just before it, so the order of these fields
    // matters.
    ToolServices services = fakes.services();
    std::unique_ptr<frmGenParFile> window;
};

} // namespace

TEST_F(FrmGenParFileTest, OpensWithClassFiveAndEepromTicked)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Generate parameter file"));
    const std::tuple<const char*, const char*, bool> boxes[] = {{"chkClass5", "Class 5 Parameters", true},
        {"chkClass7EE", "Class 7 EEPROM", true}, {"chkClass7RAM", "Class 7 RAM", false}};
    for (const auto& [name, caption, ticked] : boxes) {
        const QCheckBox* box = control<QCheckBox>(name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->text(), QString::fromLatin1(caption));
        EXPECT_EQ(box->isChecked(), ticked) << name;
    }
    EXPECT_EQ(control<QPushButton>("cmdSave")->text(), QStringLiteral("Save"));
    EXPECT_EQ(control<QPushButton>("cmdCancel")->text(), QStringLiteral("Cancel"));
}

TEST_F(FrmGenParFileTest, SaveWritesTheTickedKindsAndStaysOpen)
{
    const QString first = dir.filePath(QStringLiteral("first.par"));
    fakes.fileDialogs.answerFile(first);
    fakes.prompts.answer(MsgAnswer::No);
    control<QPushButton>("cmdSave")->click();
    // The class-5 location's 10 shows as &HA; the RAM location is left out because its box starts
    // unticked, and no EEPROM location exists.
    EXPECT_EQ(dataLines(first), QStringList{QStringLiteral("5 &H0123 &HA")});
    // Saving does not close the window.
    EXPECT_TRUE(window->isVisible());

    // Only a ticked box counts: a greyed one does not.
    control<QCheckBox>("chkClass5")->setTristate(true);
    control<QCheckBox>("chkClass5")->setCheckState(Qt::PartiallyChecked);
    control<QCheckBox>("chkClass7RAM")->setChecked(true);
    const QString second = dir.filePath(QStringLiteral("second.par"));
    fakes.fileDialogs.answerFile(second);
    fakes.prompts.answer(MsgAnswer::No);
    control<QPushButton>("cmdSave")->click();
    // Only the RAM location remains, and its 20 is &H14.
    EXPECT_EQ(dataLines(second), QStringList{QStringLiteral("7 &HF200 &H14")});

    control<QPushButton>("cmdCancel")->click();
    EXPECT_FALSE(window->isVisible());
}
