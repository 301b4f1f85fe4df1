#pragma once

#include "service/wrong_message_generator.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
struct ToolServices;

// The wrong-message generator window: a row of 16 edit boxes for the fields of one frame, the
// two spoiling options, a row of 16 boxes for the reply's fields, the raw reply, its kind and
// send and receive lamps. It forwards everything to its WrongMessageGenerator and shows what
// that reports. "Close Window" (and Esc) only put the window away, so the program's tool
// windows keep it and show it again as the user left it; its close box unloads it
// (unloadRequested()), and the next opening starts from the design texts. Either way the port
// is released.
class frm_IPMsgErr : public QDialog, private WrongMessageView
{
    Q_OBJECT
public:
    explicit frm_IPMsgErr(ToolServices& services, QWidget* parent = nullptr);
    ~frm_IPMsgErr() override;

    std::vector<QLineEdit*> txt_ErrMsg;
    std::vector<QLineEdit*> txt_RecErrMsg;
    QLineEdit* txt_ReturnedData = nullptr;
    QLineEdit* txtStatus = nullptr;
    std::vector<QCheckBox*> chk_IPMsgErr;
    QFrame* shp_Tx = nullptr;
    QFrame* shp_Rx = nullptr;
    QPushButton* cmd_SendErrMsg = nullptr;
    QPushButton* cmd_ResetDefault = nullptr;
    QPushButton* cmd_CloseErrGen = nullptr;

    void cmd_SendErrMsg_Click();
    void cmd_ResetDefault_Click();
    void cmd_CloseErrGen_Click();

    const WrongMessageGenerator& generator() const { return *m_generator; }
    // True once the window was closed with its close box: its owner unloads it.
    bool unloadRequested() const { return m_unload; }

    // Every way of putting the window away releases the port first.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setFieldText(int index, const QString& text) override;
    void setFieldColour(int index, int32_t colour) override;
    void setFieldEnabled(int index, bool enabled) override;
    void setReplyField(int index, const QString& text, const QString& tooltip) override;
    void setReturnedData(const QString& text) override;
    void setStatus(const QString& text) override;
    void setLampColour(GeneratorLamp lamp, int32_t colour) override;

    std::unique_ptr<WrongMessageGenerator> m_generator;
    bool m_unload = false;
};
