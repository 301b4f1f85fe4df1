/*
 * Carries out the graph pop-up menu's commands through the graph engine. Each file command asks
 * for a path through a dialog state, keeps the path as that dialog's initDir and passes it to the
 * engine's GraphFiles. The view commands change the plot's switches and redraw. Communication and
 * follow mode are switched together through SetTimeScroll and the poller. The check marks kept
 * here are read by the rest of the graph.
 */
#include "graph/graph_menu.h"

#include "graph/graph_engine.h"
#include "monitor/main_dialogs.h"
#include "monitor/tool_services.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/timer.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace {

const QString kPropertiesFilter = QStringLiteral("Graphic Properties (*.grp)|*.grp");
const QString kMeasurementsFilter = QStringLiteral("Measurements (*.mss)|*.mss");
const QString kTextFilter = QStringLiteral("Text File (*.txt)|*.txt");

// The position of the last folder separator of a path ("\" or "/"); -1 when it has none.
qsizetype lastSeparator(const QString& path)
{
    // lastIndexOf gives -1 when a separator is absent, so this is the later of the two or -1. A
    // caller's +1 then gives 0: the whole text.
    return std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
}

} // namespace

const QString GraphMenu::kCommunicationTitle = QStringLiteral("Orlex Communication");
const QString GraphMenu::kCannotStart = QStringLiteral("Last measurement more than 24 hours ago. Can not start.");
const QString GraphMenu::kStartFirst = QStringLiteral("Start communication first");
const QString GraphMenu::kAddToProject = QStringLiteral("Add file to project?");
const QString GraphMenu::kExportTitle = QStringLiteral("Export measurement data");

// With no separator, mid(0) keeps the whole path. A name under four characters gives "". Otherwise
// the result is the text before the last point, or the whole name when it has none:
// "C:\data\13Dec26-00.mss" gives "13Dec26-00".
QString defaultHeaderOf(const QString& FileName)
{
    const QString name = FileName.mid(lastSeparator(FileName) + 1);
    if (name.size() < 4) {
        return {};
    }
    const qsizetype point = name.lastIndexOf(u'.');
    return point < 0 ? name : name.left(point);
}

// Counts dates, not elapsed hours: a last sample at 23:59 yesterday and a clock at 00:01 today
// give 1.
qint64 calendarDaysBetween(GraphTime last, GraphTime now)
{
    return graphDate(last).daysTo(graphDate(now));
}

GraphMenu::GraphMenu(GraphEngine& engine)
    : m_engine(engine)
{}

bool GraphMenu::mnuMeasOnly() const
{
    return m_engine.plot().MeasuredOnly;
}

QString GraphMenu::dateName() const
{
    return graphDateName(graphDate(graphNow(m_engine.services().clock)), QLocale(QLocale::English));
}

// Every field but initDir is set again, because one dialog state serves several commands. initDir
// keeps the folder of the last file of that kind, which callers store after each answer.
bool GraphMenu::askFile(
    FileDialogState& dialog, bool save, const QString& fileName, const QString& filter, int flags, const QString& title)
{
    dialog.cancelError = true;
    dialog.flags = flags;
    dialog.dialogTitle = title;
    dialog.fileName = fileName;
    dialog.filter = filter;
    FileDialogs& dialogs = m_engine.services().fileDialogs;
    return save ? dialogs.showSave(dialog) : dialogs.showOpen(dialog);
}

void GraphMenu::SetCommunication(bool Run)
{
    // The poller sets the flag, the label, the check mark (through the engine) and reopens the
    // port; a busy port switches it off again, mark included.
    m_engine.poller().SetCommunication(Run);
}

// Follow mode on removes the cursor (kNoGraphTime) and runs the refresh timer. Off stops the timer
// and puts the cursor at BaseTime, the plot's right edge.
void GraphMenu::SetTimeScroll(bool Run)
{
    GraphPlot& plot = m_engine.plot();
    plot.AutoScroll = Run;
    mnuTimeScroll = Run;
    m_engine.ScreenRefreshTimer().setEnabled(Run);
    plot.CursorTime = Run ? kNoGraphTime : plot.BaseTime;
}

void GraphMenu::SetDefaultHeader(const QString& FileName)
{
    HeaderText = defaultHeaderOf(FileName);
}

void GraphMenu::mnuOrlexCom_Click()
{
    Prompts& prompts = m_engine.services().prompts;
    // Days between the newest sample's date and today. Only 0 or 1 lets the user toggle after a
    // Yes. Any other count switches both off, including a negative one for a sample dated after
    // today. The box appears only when communication was already off.
    const qint64 d = calendarDaysBetween(m_engine.store().LastMeasurementTime, graphNow(m_engine.services().clock));
    if (d == 0 || d == 1) {
        const QString question = mnuOrlexCom ? QStringLiteral("Are you sure you want to stop communication")
                                             : QStringLiteral("Are you sure you want to start communication");
        if (prompts.message(question, MsgButtons::YesNo, MsgIcon::Exclamation, kCommunicationTitle) != MsgAnswer::Yes) {
            return;
        }
        // The mark as it stands after the question: a port event during it may have changed it.
        const bool run = !mnuOrlexCom;
        SetTimeScroll(run);
        SetCommunication(run);
        return;
    }
    if (!mnuOrlexCom) {
        prompts.message(kCannotStart, MsgButtons::Ok, MsgIcon::Exclamation, kCommunicationTitle);
    }
    SetTimeScroll(false);
    SetCommunication(false);
}

void GraphMenu::mnuScale_Click(int Index)
{
    // An index outside the table changes nothing, neither the mark nor the redraw.
    if (Index < 0 || Index >= static_cast<int>(TimeScaleTable.size())) {
        return;
    }
    mnuScale = Index;
    const TimeScaleEntry& entry = TimeScaleTable[static_cast<size_t>(Index)];
    GraphPlot& plot = m_engine.plot();
    plot.TimeScale = entry.TimeScale;
    m_engine.ScreenRefreshTimer().setInterval(entry.RefreshMs);
    // When a cursor is shown outside follow mode, the window is centred on it. BaseTime becomes
    // the cursor plus TimeScale x 30 seconds, half the window: scale 10 puts the right edge 300 s
    // after the cursor. It is never later than the newest sample.
    if (!plot.AutoScroll && plot.CursorTime != kNoGraphTime) {
        plot.BaseTime = plot.CursorTime + static_cast<GraphTime>(plot.TimeScale) * 30;
        if (plot.BaseTime > m_engine.store().LastMeasurementTime) {
            plot.BaseTime = m_engine.store().LastMeasurementTime;
        }
    }
    plot.DrawAgain();
}

void GraphMenu::mnuTimeScroll_Click()
{
    // Follow mode can be toggled only while polling runs; otherwise only the box is shown.
    if (!m_engine.poller().OrlexCommunication()) {
        m_engine.services().prompts.message(
            kStartFirst, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Time Scroll"));
        return;
    }
    SetTimeScroll(!mnuTimeScroll);
    m_engine.plot().DrawAgain();
}

void GraphMenu::mnuMeasOnly_Click()
{
    // Only the plot's flag changes; mnuMeasOnly reads it back, so no mark here has to follow.
    m_engine.plot().MeasuredOnly = !m_engine.plot().MeasuredOnly;
    m_engine.plot().DrawAgain();
}

void GraphMenu::mnuGraphSettings_Click()
{
    m_engine.view().showGraphConf();
    m_engine.plot().DrawAgain();
}

void GraphMenu::mnuSaveProperties_Click()
{
    // The path is kept as initDir before the write, so a failed write still moves the next dialog
    // to that folder.
    FileDialogState& dialog = m_engine.services().dialogs.GrpCmnDlg;
    if (!askFile(
            dialog, true, QStringLiteral("Graph.grp"), kPropertiesFilter, kFlagOverwritePrompt | kFlagHideReadOnly)) {
        return;
    }
    const QString path = dialog.fileName;
    dialog.initDir = path;
    // A file that was not written is not offered to the project; its box has been shown.
    if (!m_engine.files().WriteGraphFile(path, false, false)) {
        return;
    }
    ToolHost& host = m_engine.services().host;
    // A path the host already knows as a project key is not offered again. After a Yes it is added
    // as a "grp" file and the project is marked changed.
    if (host.isProjectKey(path)) {
        return;
    }
    if (m_engine.services().prompts.message(kAddToProject, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::Yes) {
        host.AddFileToProject(QStringLiteral("grp"), path);
        host.setProjectChanged(true);
    }
}

void GraphMenu::mnuOpenProperties_Click()
{
    FileDialogState& dialog = m_engine.services().dialogs.GrpCmnDlg;
    if (!askFile(dialog, false, QString(), kPropertiesFilter, kFlagFileMustExist | kFlagHideReadOnly)) {
        return;
    }
    const QString path = dialog.fileName;
    dialog.initDir = path;
    // relayout runs whether or not the read succeeded, because a failed read keeps what was read
    // before the failing line.
    m_engine.files().ReadGraphFile(path, false);
    m_engine.view().relayout();
}

void GraphMenu::mnuSaveMeasure_Click()
{
    FileDialogState& dialog = m_engine.services().dialogs.MssCmnDlg;
    if (!askFile(dialog, true, dateName() + QStringLiteral("-00.mss"), kMeasurementsFilter,
            kFlagOverwritePrompt | kFlagHideReadOnly)) {
        return;
    }
    const QString path = dialog.fileName;
    dialog.initDir = path;
    // The write's result is not checked: the print header follows the chosen name even after
    // "Error saving file".
    m_engine.files().WriteGraphFile(path, true, false);
    SetDefaultHeader(path);
}

void GraphMenu::mnuOpenMeasure_Click()
{
    FileDialogState& dialog = m_engine.services().dialogs.MssCmnDlg;
    if (!askFile(dialog, false, QString(), kMeasurementsFilter, kFlagFileMustExist | kFlagHideReadOnly)) {
        return;
    }
    const QString path = dialog.fileName;
    dialog.initDir = path;
    m_engine.files().ReadGraphFile(path, true);
    SetDefaultHeader(path);
    m_engine.view().relayout();
}

void GraphMenu::mnuExport_Click()
{
    // The export's own dialog has no overwrite flag (flags 0), so the overwrite question is asked
    // below with OK and Cancel, and only Cancel stops.
    if (!askFile(ComDlgFile, true, dateName() + QStringLiteral("-00.txt"), kTextFilter, 0, kExportTitle)) {
        return;
    }
    const QString path = ComDlgFile.fileName;
    if (QFileInfo::exists(localPath(path)) &&
        m_engine.services().prompts.message(QStringLiteral("File exists, overwrite"), MsgButtons::OkCancel,
            MsgIcon::Exclamation, kExportTitle) == MsgAnswer::Cancel) {
        return;
    }
    m_engine.files().ExportMeasurementData(path);
}

void GraphMenu::mnuAutoSave_Click()
{
    // While auto-save is on, a click only switches it off and stops the timer, with no dialog.
    if (mnuAutoSave) {
        mnuAutoSave = false;
        m_engine.AutoSaveTimer().stop();
        return;
    }
    FileDialogState& dialog = m_engine.services().dialogs.MssCmnDlg;
    // Only the folder of the chosen name is used; the "-xx" name just lets a save dialog pick a
    // folder.
    if (!askFile(dialog, true, dateName() + QStringLiteral("-xx.mss"), kMeasurementsFilter, kFlagHideReadOnly,
            QStringLiteral("Select directory for auto save"))) {
        return;
    }
    const QString path = dialog.fileName;
    dialog.initDir = path;
    mnuAutoSave = true;
    // The folder with its closing separator, as the dialog gives it ("/" here).
    const QString folder = path.left(lastSeparator(path) + 1);
    Graphic& store = m_engine.store();
    store.AutoSaveDir = folder;
    // A path with no separator gives an empty folder. For it, or for a folder that is not a
    // directory, the mark is cleared. AutoSaveDir, AutoSaveStart and the timer below are set in
    // either case.
    if (folder.isEmpty() || !QFileInfo(localPath(folder)).isDir()) {
        mnuAutoSave = false;
    }
    // Midnight of today, so the first due save (00:05 tomorrow, by kAutoSaveDelay) writes today's
    // samples.
    store.AutoSaveStart = graphMidnight(graphDate(graphNow(m_engine.services().clock)));
    m_engine.AutoSaveTimer().setInterval(GraphEngine::kAutoSaveTickMs);
    m_engine.AutoSaveTimer().setEnabled(true);
}

void GraphMenu::mnuPrint_Click()
{
    const std::optional<QString> entered =
        m_engine.services().prompts.input(QStringLiteral("Enter header text:"), QStringLiteral("Print"), HeaderText);
    // A cancelled input (no value) empties HeaderText, which is then the default of the next
    // print's question.
    HeaderText = entered.value_or(QString());
    m_engine.view().printGraph(HeaderText);
}

void GraphMenu::mnuExit_Click()
{
    m_engine.view().closeWindow();
}
