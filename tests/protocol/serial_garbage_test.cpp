// Seeded random input on the serial line for each protocol driver: garbage of any length,
// near-valid frames, frames of other slaves or IDs and replies split into pieces, mixed with
// poll ticks, watchdog fires and the Modbus reply-wait timer. Polling must go on, no box may show
// a text that no valid reply gives, and MsgPointer must stay within the screen.

#include "platform/conversions.h"
#include "protocol/modbus_driver.h"
#include "protocol/orlex_driver.h"
#include "protocol/orlex_frame.h"
#include "protocol/value_text.h"
#include "protocol/varnic_driver.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/fake_timer.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/modbus_screen.h"
#include "tests/support/orlex_test_frame.h"
#include "tests/support/poll_rig.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

#include <random>

namespace {

using Rig = PollRig<FakeSerialLine, FakeTimer>;

constexpr uint32_t kSeed = 20170303;
constexpr int kRounds = 4000;
// The values valid replies carry: a corrupt reply decoded as if valid would almost always show
// the text of another value.
const QList<uint16_t> kValues{0x1234, 0x0042, 0xBEEF};

QByteArray hex4(int value)
{
    return QByteArray::number(value & 0xFFFF, 16).toUpper().rightJustified(4, '0');
}

// What the fuzz loop needs of a protocol.
class Protocol
{
public:
    virtual ~Protocol() = default;
    // The reply to the request sent last, carrying `value` in every register.
    virtual QByteArray validReply(uint16_t value) = 0;
    // A well-formed frame that answers no request of this screen (another slave or ID).
    virtual QByteArray foreignFrame(std::mt19937& rng) = 0;
    // Fires the protocol's own timers, if any.
    virtual void fireOwnTimers() {}
    // True when `text` is a box text that some valid reply gives location `index`.
    virtual bool allowed(int index, const QString& text) const = 0;
};

class Fuzzer
{
public:
    Fuzzer(Rig& rig, Protocol& protocol)
        : m_rig(rig)
        , m_protocol(protocol)
    {}

    void run()
    {
        m_rig.engine.Start();
        ASSERT_TRUE(m_rig.engine.CommActive);
        // Start empties the boxes; that is no reply's text.
        m_rig.view.clearValueLog();
        ASSERT_TRUE(m_rig.tick.fire());
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE("seed " + std::to_string(kSeed) + " round " + std::to_string(round));
            playRound();
            ASSERT_NO_FATAL_FAILURE(checkState());
            ASSERT_NO_FATAL_FAILURE(checkPollingGoesOn());
        }
        // Valid replies got through: a driver that shows nothing would pass the checks above.
        EXPECT_GT(m_shown, kRounds / 10);
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    QByteArray randomBytes(int length)
    {
        QByteArray bytes(length, '\0');
        for (char& c : bytes) {
            c = static_cast<char>(pick(0, 255));
        }
        return bytes;
    }

    uint16_t validValue() { return kValues.at(pick(0, static_cast<int>(kValues.size()) - 1)); }

    // One round's input, as the pieces in which it arrives.
    QList<QByteArray> roundInput(std::string& kind)
    {
        const QByteArray valid = m_protocol.validReply(validValue());
        switch (pick(0, 9)) {
        case 0:
            kind = "nothing";
            return {QByteArray()};
        case 1:
            kind = "short garbage";
            return {randomBytes(pick(1, 40))};
        case 2:
            kind = "huge garbage";
            return {randomBytes(pick(2000, 6000))};
        case 3: {
            kind = "valid reply with one byte changed";
            QByteArray changed = valid;
            const int at = pick(0, static_cast<int>(changed.size()) - 1);
            changed[at] = static_cast<char>(changed[at] ^ pick(1, 255));
            return {changed};
        }
        case 4:
            kind = "frame of another slave or ID";
            return {m_protocol.foreignFrame(m_rng)};
        case 5: {
            kind = "valid reply in pieces";
            QList<QByteArray> pieces;
            int at = 0;
            while (at < valid.size()) {
                const int length = pick(1, static_cast<int>(valid.size()) - at);
                pieces.append(valid.mid(at, length));
                at += length;
            }
            return pieces;
        }
        case 6:
            kind = "truncated reply";
            return {valid.left(pick(0, static_cast<int>(valid.size()) - 1))};
        case 7:
            kind = "reply with trailing garbage";
            return {valid + randomBytes(pick(1, 20))};
        case 8:
            kind = "garbage then reply";
            return {randomBytes(pick(1, 20)), valid};
        default:
            kind = "valid reply";
            return {valid};
        }
    }

    void playRound()
    {
        std::string kind;
        const QList<QByteArray> pieces = roundInput(kind);
        SCOPED_TRACE(kind);
        for (const QByteArray& piece : pieces) {
            m_rig.comm.feed(piece);
            ASSERT_NO_FATAL_FAILURE(checkState());
            switch (pick(0, 9)) {
            case 0:
                m_rig.tick.fire();
                break;
            case 1:
                m_rig.watchdog.fire();
                break;
            case 2:
            case 3:
                m_protocol.fireOwnTimers();
                break;
            default:
                break;
            }
            ASSERT_NO_FATAL_FAILURE(checkState());
        }
    }

    void checkState()
    {
        const PollEngine& engine = m_rig.engine;
        ASSERT_TRUE(engine.CommActive);
        ASSERT_GE(engine.MsgPointer, 0);
        ASSERT_LE(engine.MsgPointer, m_rig.table.MaxId);
        ASSERT_TRUE(m_rig.prompts.boxes().isEmpty()) << m_rig.prompts.boxes().constFirst().text.toStdString();
        m_shown += static_cast<int>(m_rig.view.valueLog().size());
        for (const QString& entry : m_rig.view.valueLog()) {
            const int index = entry.section(u'=', 0, 0).toInt();
            const QString text = entry.section(u'=', 1);
            ASSERT_TRUE(m_protocol.allowed(index, text)) << "box " << index << " shows " << text.toStdString();
        }
        m_rig.view.clearValueLog();
    }

    // Every timer that runs fires in turn until a request goes out: a few rounds at most.
    void checkPollingGoesOn()
    {
        m_rig.comm.clearWritten();
        for (int step = 0; step < 4 && m_rig.comm.written().isEmpty(); ++step) {
            m_rig.tick.fire();
            if (!m_rig.comm.written().isEmpty()) {
                break;
            }
            m_protocol.fireOwnTimers();
            m_rig.tick.fire();
            if (!m_rig.comm.written().isEmpty()) {
                break;
            }
            m_rig.watchdog.fire();
        }
        ASSERT_FALSE(m_rig.comm.written().isEmpty()) << "no request follows";
        checkState();
    }

    Rig& m_rig;
    Protocol& m_protocol;
    std::mt19937 m_rng{kSeed};
    int m_shown = 0;
};

// The texts of every value box seen while `cycles` polling cycles per value are answered with
// valid replies: the texts that valid replies give.
QMap<int, QSet<QString>> validTexts(Rig& rig, Protocol& protocol, int cycles)
{
    QMap<int, QSet<QString>> texts;
    rig.engine.Start();
    rig.view.clearValueLog();
    for (const uint16_t value : kValues) {
        for (int t = 0; t < cycles * (rig.table.MaxId + 1); ++t) {
            rig.comm.clearWritten();
            rig.tick.fire();
            // A reply may be followed by a frame of the same exchange (the high byte of a word).
            for (int frames = 0; frames < 3 && !rig.comm.written().isEmpty(); ++frames) {
                const QByteArray reply = protocol.validReply(value);
                rig.comm.clearWritten();
                rig.comm.feed(reply);
            }
            protocol.fireOwnTimers();
        }
    }
    for (const QString& entry : rig.view.valueLog()) {
        texts[entry.section(u'=', 0, 0).toInt()].insert(entry.section(u'=', 1));
    }
    rig.engine.Stop();
    rig.view.clearValueLog();
    return texts;
}

// Varnic ------------------------------------------------------------------------------------

class VarnicProtocol : public Protocol
{
public:
    explicit VarnicProtocol(Rig& rig)
        : m_rig(rig)
        , m_driver(rig.engine)
    {
        rig.options.opt_Protocol = kProtocolVarnic;
        rig.engine.setDriver(kProtocolVarnic, &m_driver);
        add(1, "0100", 1, 1); // byte, hexadecimal
        add(2, "0101", 1, 0);
        rig.view.hideLocation(2);
        add(3, "0102", 4, 0); // signed word, decimal
        add(4, "0104", 1, 2); // byte, binary
        add(5, "0105", 3, 3); // word, octal
    }

    QByteArray validReply(uint16_t value) override
    {
        const bool word = m_rig.comm.receiveThreshold() == VarnicFrame::WordReplyLength;
        const QByteArray data = word ? hex4(value) : hex4(value).right(2);
        return QByteArray("\x04\x05") + "0100" + data + "00" + '\x03';
    }

    QByteArray foreignFrame(std::mt19937& rng) override
    {
        // Point to point: a frame of another command or length.
        const bool word = rng() % 2 == 0;
        return VarnicFrame::write(QStringLiteral("0200"), word, QString::fromLatin1(hex4(static_cast<int>(rng()))));
    }

    // The reply's characters are not checked, so any value of the location's width may come;
    // the text must be the one its representation gives that value.
    bool allowed(int index, const QString& text) const override
    {
        const LocationRecord& r = m_rig.table[index];
        const bool word = VarnicFrame::isWord(r.StorageType);
        static const int bases[] = {10, 16, 2, 8};
        if (r.Representation < 0 || r.Representation > 3) {
            return false;
        }
        bool ok = false;
        const qlonglong parsed = text.toLongLong(&ok, bases[r.Representation]);
        if (!ok) {
            return false;
        }
        int32_t value = static_cast<int32_t>(parsed);
        if (r.Representation != 0) {
            if (parsed < 0 || parsed > (word ? 0xFFFF : 0xFF)) {
                return false;
            }
            value = word ? static_cast<int16_t>(static_cast<uint16_t>(parsed)) : value;
        } else if (parsed < (word ? -32768 : 0) || parsed > (word ? 32767 : 255)) {
            return false;
        }
        return valueBoxText(
                   VarnicFrame::replyReading(value, word), r.StorageType, r.Representation, kVarnicValueText) == text;
    }

private:
    void add(int index, const char* address, int storageType, int representation)
    {
        LocationRecord& r = m_rig.place(index, QStringLiteral("V") + QString::number(index));
        r.Specification = 0;
        r.Address = QString::fromLatin1(address);
        r.StorageType = storageType;
        r.Representation = representation;
    }

    Rig& m_rig;
    VarnicDriver m_driver;
};

// Orlex -------------------------------------------------------------------------------------

class OrlexProtocol : public Protocol
{
public:
    explicit OrlexProtocol(Rig& rig)
        : m_rig(rig)
        , m_driver(rig.engine, m_settings)
    {
        rig.options.opt_Protocol = kProtocolOrlex;
        rig.engine.setDriver(kProtocolOrlex, &m_driver);
        addClass(1, 1, "0001", 2, 3, 0); // word, decimal
        addClass(2, 2, "0010", 1, 1, 1); // low byte, hexadecimal
        addMemory(3, "F1A0", 4, 0); // signed word, decimal
        addMemory(4, "F1A2", 1, 2); // byte, binary
        addClass(5, 3, "0020", 2, 0, 0).BitAddress = 3; // bit of the word
        // Continuous writes: a class word, and a memory word sent as two byte frames.
        addClass(6, 1, "0030", 2, 3, 1).ScanControl = 2;
        m_rig.table[6].Value = 0x0055;
        m_rig.table[6].writtenFromScreen = true;
        addMemory(7, "F1A4", 3, 1);
        m_rig.table[7].ScanControl = 2;
        m_rig.table[7].writtenFromScreen = true;
        m_rig.table[7].Value = 0x1234;
        m_settings.setValue(QStringLiteral("PageWriteCodes"), QStringLiteral("F1"), QStringLiteral("4321"));
        m_texts = validTexts(rig, *this, 2);
    }

    QByteArray validReply(uint16_t value) override
    {
        const LocationRecord& r = m_rig.table[m_rig.engine.MsgPointer];
        if (m_rig.engine.write_message) {
            // The acknowledge repeats the write's fields.
            const QByteArray written = m_rig.comm.lastWritten();
            return orlexTestFrame(
                static_cast<uint8_t>(kKindWriteAck | (written.size() > 1 ? written[1] & 7 : 0)), written.mid(2, 9));
        }
        if (r.Specification == 0) {
            return orlexTestFrame(0x17, r.Slave.toLatin1() + "FFAB" + hex4(value));
        }
        return orlexTestFrame(0x10 | r.Class, r.Slave.toLatin1() + r.Address.text().toLatin1() + hex4(value));
    }

    QByteArray foreignFrame(std::mt19937& rng) override
    {
        const LocationRecord& r = m_rig.table[m_rig.engine.MsgPointer];
        const QByteArray value = hex4(static_cast<int>(rng()));
        if (r.Specification == 0) {
            // Memory replies name no address; an unknown-ID reply is checked by no field.
            return orlexTestFrame(0x67, "9FFAB" + value);
        }
        if (rng() % 2 == 0) {
            return orlexTestFrame(0x10 | r.Class, "9" + r.Address.text().toLatin1() + value);
        }
        return orlexTestFrame(0x10 | r.Class, r.Slave.toLatin1() + "7777" + value);
    }

    bool allowed(int index, const QString& text) const override
    {
        return text == QStringLiteral("can not read") || m_texts.value(index).contains(text);
    }

private:
    LocationRecord& addClass(
        int index, uint8_t cls, const char* id, uint8_t selectByte, int storageType, int representation)
    {
        LocationRecord& r = m_rig.place(index, QStringLiteral("O") + QString::number(index));
        r.Specification = 1;
        r.Class = cls;
        r.Address = QString::fromLatin1(id);
        r.SelectByte = selectByte;
        r.StorageType = storageType;
        r.Representation = representation;
        r.Slave = QStringLiteral("1");
        return r;
    }

    void addMemory(int index, const char* address, int storageType, int representation)
    {
        LocationRecord& r = m_rig.place(index, QStringLiteral("O") + QString::number(index));
        r.Specification = 0;
        r.Address = QString::fromLatin1(address);
        r.StorageType = storageType;
        r.Representation = representation;
        r.Slave = QStringLiteral("1");
    }

    Rig& m_rig;
    MemorySettingsStore m_settings;
    OrlexDriver m_driver;
    QMap<int, QSet<QString>> m_texts;
};

// Modbus ------------------------------------------------------------------------------------

class ModbusProtocol : public Protocol
{
public:
    explicit ModbusProtocol(Rig& rig)
        : m_rig(rig)
        , m_driver(rig.engine, m_wait)
    {
        rig.options.opt_Protocol = kProtocolModbus;
        rig.options.opt_Baudrate = 3;
        rig.engine.setDriver(kProtocolModbus, &m_driver);
        addModbusLocation(rig.table, rig.view, 1, "&H03", "0010", 3); // a group of three words
        rig.table[2].Representation = 1;
        rig.table[3].StorageType = 4; // signed
        LocationRecord& bit = addModbusLocation(rig.table, rig.view, 4, "&H04", "0020");
        bit.StorageType = 0;
        bit.BitAddress = 9;
        LocationRecord& low = addModbusLocation(rig.table, rig.view, 5, "&H03", "0030");
        low.SelectByte = 1;
        low.Representation = 2;
        // A continuous write of one register.
        LocationRecord& written = addModbusLocation(rig.table, rig.view, 6, "&H06", "0040");
        written.ScanControl = 2;
        written.writtenFromScreen = true;
        written.Value = 0x0055;
        m_texts = validTexts(rig, *this, 2);
    }

    QByteArray validReply(uint16_t value) override
    {
        const LocationRecord& r = m_rig.table[m_rig.engine.MsgPointer];
        if (m_rig.engine.write_message) {
            // The acknowledge of a write of one register repeats the request.
            return m_rig.comm.lastWritten();
        }
        QByteArray frame;
        frame.append(char(1));
        frame.append(static_cast<char>(leadingNumber(r.ModbusFunction)));
        frame.append(static_cast<char>(2 * m_driver.Nreg));
        for (int k = 0; k < m_driver.Nreg; ++k) {
            frame.append(static_cast<char>(value >> 8));
            frame.append(static_cast<char>(value & 0xFF));
        }
        return frame + ModbusDriver::Crc(frame);
    }

    QByteArray foreignFrame(std::mt19937& rng) override
    {
        // Another slave, or the right slave answering another function, with the right length.
        const bool otherSlave = rng() % 2 == 0;
        QByteArray frame;
        frame.append(static_cast<char>(otherSlave ? 2 : 1));
        const int function = static_cast<int>(leadingNumber(m_rig.table[m_rig.engine.MsgPointer].ModbusFunction));
        frame.append(static_cast<char>(otherSlave ? function : 7 - function)); // 3 <-> 4
        frame.append(static_cast<char>(2 * m_driver.Nreg));
        for (int k = 0; k < 2 * m_driver.Nreg; ++k) {
            frame.append(static_cast<char>(rng()));
        }
        return frame + ModbusDriver::Crc(frame);
    }

    void fireOwnTimers() override
    {
        // The reply wait reads a reply; the same timer then ends one that stopped short once
        // the line stays silent.
        m_wait.fire();
        m_wait.fire();
    }

    bool allowed(int index, const QString& text) const override { return m_texts.value(index).contains(text); }

private:
    Rig& m_rig;
    FakeTimer m_wait;
    ModbusDriver m_driver;
    QMap<int, QSet<QString>> m_texts;
};

template <typename P> void fuzz()
{
    Rig rig;
    rig.options.sld_MsgTimeout = 3;
    P protocol(rig);
    rig.prompts.clear();
    Fuzzer(rig, protocol).run();
}

} // namespace

TEST(SerialGarbageTest, VarnicPollingSurvivesGarbageAndShowsOnlyReplyValues)
{
    fuzz<VarnicProtocol>();
}

TEST(SerialGarbageTest, OrlexPollingSurvivesGarbageAndShowsOnlyValidReplies)
{
    fuzz<OrlexProtocol>();
}

TEST(SerialGarbageTest, ModbusPollingSurvivesGarbageAndShowsOnlyValidReplies)
{
    fuzz<ModbusProtocol>();
}

// Bytes that come after a reply has been handled (a late echo, noise, the tail of a long
// answer) are no part of the next reply: each request starts on an empty input, so the next
// location still gets its value and no reply is taken for the request after its own.
TEST(SerialGarbageTest, StrayBytesAfterAReplyCostNoLaterReply)
{
    const QByteArray stray("\x00\x55\xFF", 3);
    const struct
    {
        const char* name;
        int protocol;
        QByteArray firstReply;
        QByteArray secondReply;
    } cases[] = {
        {"Varnic", kProtocolVarnic,
            QByteArray("\x04\x01"
                       "0100"
                       "0042"
                       "00\x03"),
            QByteArray("\x04\x01"
                       "0102"
                       "1234"
                       "00\x03")},
        {"Orlex", kProtocolOrlex, orlexTestFrame(0x11, "000100042"), orlexTestFrame(0x11, "000201234")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        MemorySettingsStore settings;
        VarnicDriver varnic(rig.engine);
        OrlexDriver orlex(rig.engine, settings);
        rig.engine.setDriver(kProtocolVarnic, &varnic);
        rig.engine.setDriver(kProtocolOrlex, &orlex);
        rig.options.opt_Protocol = c.protocol;
        const char* addresses[] = {"0100", "0102"};
        const char* ids[] = {"0010", "0020"};
        for (int i = 1; i <= 2; ++i) {
            LocationRecord& r = rig.place(i, QStringLiteral("Loc%1").arg(i));
            r.Specification = c.protocol == kProtocolVarnic ? kSpecMemory : kSpecClass;
            r.Address = QString::fromLatin1(c.protocol == kProtocolVarnic ? addresses[i - 1] : ids[i - 1]);
            r.Slave = QStringLiteral("0");
            r.StorageType = kStorageUnsignedWord;
            r.Representation = 0;
        }
        rig.engine.Start();
        ASSERT_TRUE(rig.tick.fire());
        rig.comm.feed(c.firstReply);
        EXPECT_EQ(rig.view.valueText(1), QStringLiteral("66"));
        rig.comm.feed(stray);
        ASSERT_TRUE(rig.tick.fire());
        rig.comm.feed(c.secondReply);
        EXPECT_EQ(rig.view.valueText(2), QStringLiteral("4660"));
        EXPECT_TRUE(rig.engine.message_received);
        rig.engine.Stop();
    }
}
