// The project-file reader on any bytes: the tree is read or the file refused with its message;
// files named in it are added by the rules of the project (and read when they are memory maps
// or ID files that exist).

#include "locations/id_description_file.h"
#include "locations/symbol_tables.h"
#include "monitor/project_model.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_prompts.h"
#include "tests/support/recording_symbol_tables_view.h"

namespace {

// The main window as the project sees it: nothing is open, nothing runs.
class QuietHost : public ProjectHost
{
public:
    bool ProjectChanged() const override { return m_changed; }
    void setProjectChanged(bool changed) override { m_changed = changed; }
    bool VSNChanged() const override { return false; }
    void setVSNChanged(bool) override {}
    bool saveScreen() override { return true; }
    void OpenVarnicFileBuildScreen(const QString&) override {}
    void LoadShortCutsPrj(const QString&) override {}
    QString orlexIdDefinition() const override { return {}; }
    bool CommActive() const override { return false; }
    void setParameterFile(const QString&) override {}
    void setGraphicFile(const QString&) override {}
    void showParameterWriter() override {}
    void showGraphWindow() override {}

private:
    bool m_changed = false;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    initFuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = writeFuzzFile(data, size, QStringLiteral("prj"));
    FakePrompts prompts;
    FakeFileDialogs dialogs;
    FileDialogState dialog;
    RecordingSymbolTablesView view;
    SymbolTables symbols(view);
    IdDescriptionFile ids(view);
    QuietHost host;
    ProjectModel project(prompts, dialogs, dialog, symbols, view, ids, host);
    if (project.ReadProject(path)) {
        fuzzCheck(project.node(QStringLiteral("p")) != nullptr, "a read project has its root");
        fuzzCheck(!project.projectFileLines().isEmpty(), "a read project has lines");
    }
    return 0;
}
