/*
 * Checks the ini-backed settings store and SettingsBatch. Values written through one store come
 * back byte-exact through another on the same path, and missing keys give the default. Changes
 * made inside a batch are visible to the store at once but reach disk only when the outermost
 * batch ends, as one replace of the file. inodeOf tells a replaced file from one rewritten in
 * place, and the in-memory store counts writes for the batch rules.
 */
#include "platform/qt_settings_store.h"
#include "tests/support/memory_settings_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(QtSettingsStoreTest, KeepsTextsByteExactThroughTheIniFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("varnic.ini"));
    // Leading and trailing spaces, backslashes, commas, quotes, semicolons, equals signs, a
    // leading @, a boolean-looking word and the empty text are all things an ini format may quote,
    // escape or reinterpret.
    const QStringList values{QStringLiteral(" 1"), QStringLiteral("C:\\"), QStringLiteral("<Free>"),
        QStringLiteral("a,b"), QStringLiteral("True"), QStringLiteral("@at"), QStringLiteral("x;y=z"),
        QStringLiteral(""), QStringLiteral("\"quoted\""), QStringLiteral("trail ")};
    {
        // The scope ends this store before the file is checked and read by a second one.
        QtSettingsStore store(path);
        for (int i = 0; i < values.size(); ++i) {
            store.setValue(QStringLiteral("Section"), QStringLiteral("Key") + QString::number(i), values[i]);
        }
    }
    ASSERT_TRUE(QFile::exists(path));
    QtSettingsStore reread(path);
    for (int i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i].toStdString());
        EXPECT_EQ(reread.value(
                      QStringLiteral("Section"), QStringLiteral("Key") + QString::number(i), QStringLiteral("default")),
            values[i]);
    }
}

TEST(QtSettingsStoreTest, MissingKeysGiveTheDefault)
{
    QTemporaryDir dir;
    QtSettingsStore store(dir.filePath(QStringLiteral("empty.ini")));
    EXPECT_EQ(store.value(QStringLiteral("Communication"), QStringLiteral("Commport"), QStringLiteral("1")),
        QStringLiteral("1"));
    // Without a default a missing key reads as an empty, null QString.
    EXPECT_EQ(store.value(QStringLiteral("Communication"), QStringLiteral("Commport")), QString());
    // Reading with a default does not create the key.
    EXPECT_FALSE(store.contains(QStringLiteral("Communication"), QStringLiteral("Commport")));
}

namespace {

const QString kSection = QStringLiteral("Communication");

// The inode the path names now: an atomic replace gives the path a new file.
ino_t inodeOf(const QString& path)
{
    struct stat info
    {};
    // A failed stat gives 0, which the ASSERT_NE below takes as a missing file.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

TEST(QtSettingsStoreTest, ABatchReachesTheFileWholeInOneReplaceWhenItEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("varnic.ini"));
    QtSettingsStore store(path);
    store.setValue(kSection, QStringLiteral("Protocol"), QStringLiteral("1"));
    // The write before the batch happens at once, so the file and its inode exist here.
    const ino_t before = inodeOf(path);
    ASSERT_NE(before, 0u);
    {
        const SettingsBatch batch(store);
        store.setValue(kSection, QStringLiteral("Protocol"), QStringLiteral("2"));
        store.setValue(kSection, QStringLiteral("Baudrate"), QStringLiteral("5"));
        // The store sees its changes at once; the file on disk (what a crash here would leave)
        // is still the whole old one.
        EXPECT_EQ(store.value(kSection, QStringLiteral("Protocol")), QStringLiteral("2"));
        EXPECT_TRUE(store.contains(kSection, QStringLiteral("Baudrate")));
        // A second store on the same path shows what is on disk now.
        const QtSettingsStore onDisk(path);
        EXPECT_EQ(onDisk.value(kSection, QStringLiteral("Protocol")), QStringLiteral("1"));
        EXPECT_FALSE(onDisk.contains(kSection, QStringLiteral("Baudrate")));
        // The same inode means nothing was written during the batch.
        EXPECT_EQ(inodeOf(path), before);
    }
    const QtSettingsStore onDisk(path);
    EXPECT_EQ(onDisk.value(kSection, QStringLiteral("Protocol")), QStringLiteral("2"));
    EXPECT_EQ(onDisk.value(kSection, QStringLiteral("Baudrate")), QStringLiteral("5"));
    // Replaced by a new file, not rewritten in place; no temporary file is left beside it.
    EXPECT_NE(inodeOf(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("varnic.ini")});
}

TEST(QtSettingsStoreTest, AValueThatIsStoredAlreadyLeavesTheFileAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("varnic.ini"));
    QtSettingsStore store(path);
    store.setValue(kSection, QStringLiteral("Protocol"), QStringLiteral(" 1"));
    const ino_t written = inodeOf(path);
    store.setValue(kSection, QStringLiteral("Protocol"), QStringLiteral(" 1"));
    // Setting the stored value again does not rewrite the file.
    EXPECT_EQ(inodeOf(path), written);
    // An empty text is a value of its own, not a missing key.
    store.setValue(kSection, QStringLiteral("LogPath"), QString());
    EXPECT_NE(inodeOf(path), written);
    EXPECT_TRUE(QtSettingsStore(path).contains(kSection, QStringLiteral("LogPath")));
}

TEST(SettingsStoreTest, ChangesAreWrittenOncePerOutermostBatchAndAtOnceOutsideOne)
{
    MemorySettingsStore store;
    store.setValue(kSection, QStringLiteral("A"), QStringLiteral("1"));
    // Outside a batch each change is one write.
    EXPECT_EQ(store.writes(), 1);
    {
        const SettingsBatch action(store);
        store.setValue(kSection, QStringLiteral("A"), QStringLiteral("2"));
        {
            // Ending an inner batch writes nothing; only the outermost end does.
            const SettingsBatch inner(store);
            store.setValue(kSection, QStringLiteral("B"), QStringLiteral("3"));
        }
        store.setValue(kSection, QStringLiteral("C"), QStringLiteral("4"));
        EXPECT_EQ(store.writes(), 1);
        // written() still holds the file's old value for A.
        EXPECT_EQ(store.written().value({kSection, QStringLiteral("A")}), QStringLiteral("1"));
    }
    // A, B and C reach the file in the single second write.
    EXPECT_EQ(store.writes(), 2);
    const QMap<QPair<QString, QString>, QString> written = store.written();
    EXPECT_EQ(written.value({kSection, QStringLiteral("A")}), QStringLiteral("2"));
    EXPECT_EQ(written.value({kSection, QStringLiteral("B")}), QStringLiteral("3"));
    EXPECT_EQ(written.value({kSection, QStringLiteral("C")}), QStringLiteral("4"));

    // A batch that changes nothing writes nothing.
    {
        const SettingsBatch action(store);
        store.setValue(kSection, QStringLiteral("A"), QStringLiteral("2"));
    }
    EXPECT_EQ(store.writes(), 2);
}
