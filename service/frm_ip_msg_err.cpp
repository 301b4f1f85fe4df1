/*
 * Shows a dialog for hand-building a message field by field, sending it through a
 * WrongMessageGenerator, and showing what came back. The constructor lays out one edit box per
 * field, with a read-only reply box under each. It also adds the raw reply, a status box, two
 * option boxes and Tx/Rx lamps, and creates the generator last, then calls Form_Load. The user's
 * edits and option changes go to the generator by field or option index. The generator writes back
 * through the WrongMessageView setters at the end, which address boxes by the same index.
 */
#include "service/frm_ip_msg_err.h"

#include "monitor/screen_geometry.h"
#include "platform/make_control.h"
#include "platform/window_font.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int kLampSize = 16;

// The colour arrives as a signed BGR value and is reinterpreted as unsigned for colorFromBgr. The
// Base role is the text area background of a line edit.
void paintBase(QWidget* widget, int32_t colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colorFromBgr(static_cast<uint32_t>(colour)));
    widget->setPalette(palette);
}

// A lamp: a solid circle in one colour.
QFrame* makeLamp(QWidget* parent, const QString& name)
{
    auto* lamp = makeControl<QFrame>(parent, name);
    lamp->setFixedSize(kLampSize, kLampSize);
    lamp->setAutoFillBackground(true);
    // The elliptic mask cuts the square frame to a circle. Auto-fill paints the Window colour that
    // setLampColour sets.
    lamp->setMask(QRegion(0, 0, kLampSize, kLampSize, QRegion::Ellipse));
    return lamp;
}

} // namespace

frm_IPMsgErr::frm_IPMsgErr(ToolServices& services, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_IPMsgErr"));
    setWindowTitle(QStringLiteral("Generate Wrong Messages"));
    // A fixed single border without minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
        Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    auto* fields = new QGridLayout;
    const struct
    {
        const char* caption;
        int first;
        int count;
    } groups[] = {{"SOM", 0, 1}, {"TYP", 1, 1}, {"SA", 2, 1}, {"Message ID", 3, 4}, {"Message DATA", 7, 4},
        {"Message CRC", 11, 4}, {"EOM", 15, 1}};
    for (const auto& group : groups) {
        auto* label = new QLabel(QString::fromLatin1(group.caption), this);
        label->setAlignment(Qt::AlignCenter);
        fields->addWidget(label, 0, group.first, 1, group.count);
    }
    for (int i = 0; i < kWrongMessageFields; ++i) {
        const WrongMessageField& field = WrongMessageFields.at(static_cast<size_t>(i));
        auto* box = makeControl<QLineEdit>(this, indexedName(QStringLiteral("txt_ErrMsg"), i));
        box->setMaxLength(field.maxLength);
        box->setToolTip(QString::fromLatin1(field.caption));
        box->setAlignment(Qt::AlignCenter);
        // Boxes that take more than one character are wider.
        box->setFixedWidth(field.maxLength > 1 ? 40 : 28);
        connect(box, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            // Edits made before the generator exists, such as during construction, are not
            // forwarded.
            if (m_generator) {
                m_generator->txt_ErrMsg_Change(i, text);
            }
        });
        fields->addWidget(box, 1, i);
        txt_ErrMsg.push_back(box);

        auto* reply = makeControl<QLineEdit>(this, indexedName(QStringLiteral("txt_RecErrMsg"), i));
        reply->setReadOnly(true);
        reply->setAlignment(Qt::AlignCenter);
        reply->setFixedWidth(box->width());
        paintBase(reply, kReplyFieldColour);
        fields->addWidget(reply, 2, i);
        txt_RecErrMsg.push_back(reply);
    }

    txt_ReturnedData = makeControl<QLineEdit>(this, QStringLiteral("txt_ReturnedData"));
    txt_ReturnedData->setReadOnly(true);
    txtStatus = makeControl<QLineEdit>(this, QStringLiteral("txtStatus"));
    txtStatus->setReadOnly(true);
    paintBase(txtStatus, kReplyFieldColour);
    // The longest of the reply kinds.
    reserveRoom(*txtStatus, WrongMessageGenerator::ReplyStatusText(QStringLiteral("4")));
    auto* replyRow = new QHBoxLayout;
    replyRow->addWidget(new QLabel(QStringLiteral("Returned Raw Data"), this));
    replyRow->addWidget(txt_ReturnedData, 1);
    replyRow->addWidget(txtStatus);

    auto* options = new QVBoxLayout;
    const QString captions[] = {QStringLiteral("Calculate wrong CRC"), QStringLiteral("Use non ASCII characters")};
    for (int i = 0; i < 2; ++i) {
        auto* check = makeControl<QCheckBox>(this, indexedName(QStringLiteral("chk_IPMsgErr"), i), captions[i]);
        // Uses toggled, so a change made in code is forwarded as well as a user's click.
        connect(check, &QCheckBox::toggled, this, [this, i](bool checked) {
            if (m_generator) {
                m_generator->chk_IPMsgErr_Click(i, checked);
            }
        });
        options->addWidget(check);
        chk_IPMsgErr.push_back(check);
    }

    shp_Tx = makeLamp(this, QStringLiteral("shp_Tx"));
    shp_Rx = makeLamp(this, QStringLiteral("shp_Rx"));
    auto* lamps = new QGridLayout;
    lamps->addWidget(new QLabel(QStringLiteral("Tx"), this), 0, 0, Qt::AlignHCenter);
    lamps->addWidget(new QLabel(QStringLiteral("Rx"), this), 0, 1, Qt::AlignHCenter);
    lamps->addWidget(shp_Tx, 1, 0, Qt::AlignHCenter);
    lamps->addWidget(shp_Rx, 1, 1, Qt::AlignHCenter);

    cmd_SendErrMsg = makeControl<QPushButton>(this, QStringLiteral("cmd_SendErrMsg"), QStringLiteral("Send Message"));
    cmd_ResetDefault =
        makeControl<QPushButton>(this, QStringLiteral("cmd_ResetDefault"), QStringLiteral("Default Message"));
    cmd_CloseErrGen = makeControl<QPushButton>(this, QStringLiteral("cmd_CloseErrGen"), QStringLiteral("Close Window"));
    for (QPushButton* button : {cmd_SendErrMsg, cmd_ResetDefault, cmd_CloseErrGen}) {
        // With autoDefault off, Enter in a field does not press one of these buttons.
        button->setAutoDefault(false);
    }
    connect(cmd_SendErrMsg, &QPushButton::clicked, this, &frm_IPMsgErr::cmd_SendErrMsg_Click);
    connect(cmd_ResetDefault, &QPushButton::clicked, this, &frm_IPMsgErr::cmd_ResetDefault_Click);
    connect(cmd_CloseErrGen, &QPushButton::clicked, this, &frm_IPMsgErr::cmd_CloseErrGen_Click);

    auto* bottom = new QHBoxLayout;
    bottom->addLayout(options);
    bottom->addLayout(lamps);
    bottom->addStretch(1);
    bottom->addWidget(cmd_SendErrMsg);
    bottom->addWidget(cmd_ResetDefault);
    bottom->addWidget(cmd_CloseErrGen);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(replyRow);
    layout->addLayout(bottom);
    // The dialog is held at the layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_generator = std::make_unique<WrongMessageGenerator>(services, static_cast<WrongMessageView&>(*this));
    m_generator->Form_Load();
}

frm_IPMsgErr::~frm_IPMsgErr()
{
    // The boxes go before the generator: it must not write into them any more.
    m_generator->release();
    m_generator.reset();
}

void frm_IPMsgErr::cmd_SendErrMsg_Click()
{
    m_generator->cmd_SendErrMsg_Click();
}

void frm_IPMsgErr::cmd_ResetDefault_Click()
{
    m_generator->cmd_ResetDefault_Click();
}

void frm_IPMsgErr::cmd_CloseErrGen_Click()
{
    accept();
}

void frm_IPMsgErr::done(int result)
{
    m_generator->release();
    QDialog::done(result);
}

void frm_IPMsgErr::closeEvent(QCloseEvent* event)
{
    // Set only when a close event arrives, such as the title-bar close button. QDialog::closeEvent
    // then closes the dialog by rejecting it.
    m_unload = true;
    QDialog::closeEvent(event);
}

void frm_IPMsgErr::setFieldText(int index, const QString& text)
{
    QLineEdit* box = txt_ErrMsg.at(static_cast<size_t>(index));
    // Blocks textChanged, so text the generator writes does not come back to it as a user edit
    // through txt_ErrMsg_Change.
    const QSignalBlocker quiet(box);
    box->setText(text);
}

void frm_IPMsgErr::setFieldColour(int index, int32_t colour)
{
    // at() throws for an index outside the created boxes.
    paintBase(txt_ErrMsg.at(static_cast<size_t>(index)), colour);
}

void frm_IPMsgErr::setFieldEnabled(int index, bool enabled)
{
    txt_ErrMsg.at(static_cast<size_t>(index))->setEnabled(enabled);
}

void frm_IPMsgErr::setReplyField(int index, const QString& text, const QString& tooltip)
{
    QLineEdit* box = txt_RecErrMsg.at(static_cast<size_t>(index));
    box->setText(text);
    box->setToolTip(tooltip);
}

void frm_IPMsgErr::setReturnedData(const QString& text)
{
    txt_ReturnedData->setText(text);
}

void frm_IPMsgErr::setStatus(const QString& text)
{
    txtStatus->setText(text);
}

void frm_IPMsgErr::setLampColour(GeneratorLamp lamp, int32_t colour)
{
    // Any lamp value other than Tx paints the Rx lamp.
    QFrame* shape = lamp == GeneratorLamp::Tx ? shp_Tx : shp_Rx;
    QPalette palette = shape->palette();
    palette.setColor(QPalette::Window, colorFromBgr(static_cast<uint32_t>(colour)));
    shape->setPalette(palette);
}
