#pragma once

#include "graph/graph_conf.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class Graphic;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;
struct ToolServices;

// The graph settings dialog "Graphic Settings": a thin window over the GraphConf engine. The
// list of 25 rows with its scroll bar at the left, the selected item's details in the middle,
// the six colour buttons at the right; closed with the title bar's close box. Controls carry the
// names of the design (rows as "lblCap(3)", buttons as "cmdColor(5)").
class frmGraphConf : public QDialog, private GraphConfView
{
    Q_OBJECT
public:
    static constexpr int kRows = GraphConf::kRows;

    // `colorsChanged` lays the graph window out again in changed colours while the dialog stays
    // open. The store and the services must outlive the dialog.
    frmGraphConf(
        ToolServices& services, Graphic& store, std::function<void()> colorsChanged = {}, QWidget* parent = nullptr);
    ~frmGraphConf() override;

    GraphConf& engine() { return *m_engine; }

    QWidget* Picture1 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    std::array<QLabel*, kRows> lblCap{};
    std::array<QCheckBox*, kRows> chkLine{};
    std::array<QCheckBox*, kRows> chkCap{};
    std::array<QLabel*, kRows> lblLine{};
    std::array<QRadioButton*, 2> optView{};
    QLabel* lblFixedCap = nullptr;
    QCheckBox* chkShowLine = nullptr;
    QCheckBox* chkShowCaption = nullptr;
    QLabel* lblAlias = nullptr;
    QLineEdit* txtAlias = nullptr;
    QLabel* lblDescription = nullptr;
    QLineEdit* txtDescription = nullptr;
    QLabel* lblDrawStyle = nullptr;
    QComboBox* cmbDrawStyle = nullptr;
    QPushButton* cmdAdvanced = nullptr;
    QPushButton* cmdLineColor = nullptr;
    QLabel* lblClass = nullptr;
    QLineEdit* txtClass = nullptr;
    QLabel* lblID = nullptr;
    QLineEdit* txtID = nullptr;
    QLabel* lblSlaveAddress = nullptr;
    QLineEdit* txtSlaveAddress = nullptr;
    QLabel* lblData = nullptr;
    QLineEdit* txtData = nullptr;
    QLabel* lblFactor = nullptr;
    QLineEdit* txtFactor = nullptr;
    QLabel* lblUnit = nullptr;
    QComboBox* cmbUnit = nullptr;
    QLabel* lblStoredAs = nullptr;
    QComboBox* cmbStoredAs = nullptr;
    std::array<QPushButton*, 6> cmdColor{};

    // Closing (close box, Escape) asks about the buffers of channels no longer shown, once.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshList() override;
    void showDetail(const GraphConfDetail& detail) override;
    void setPaneState(GraphConfPane state, const QString& fixedCaption) override;
    void buildList();
    void buildDetailPane();
    void buildColourButtons();
    void paintList();

    Graphic& m_store;
    std::unique_ptr<GraphConf> m_engine;
    bool m_unloaded = false;
};

// Opens the graph settings dialog modally over `parent` on the graph's store and returns when
// the user has closed it (after the closing question about unused buffers); the caller then
// redraws the graph. `colorsChanged` redraws the graph window while the dialog is open, after a
// change of the graph colours.
void showGraphSettings(
    ToolServices& services, Graphic& store, const std::function<void()>& colorsChanged, QWidget* parent = nullptr);
