#include "platform/qt_settings_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(QtSettingsStoreTest, KeepsTextsByteExactThroughTheIniFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("varnic.ini"));
    const QStringList values{QStringLiteral(" 1"), QStringLiteral("C:\\"), QStringLiteral("<Free>"),
        QStringLiteral("a,b"), QStringLiteral("True"), QStringLiteral("@at"), QStringLiteral("x;y=z"),
        QStringLiteral(""), QStringLiteral("\"quoted\""), QStringLiteral("trail ")};
    {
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
    EXPECT_EQ(store.value(QStringLiteral("Communication"), QStringLiteral("Commport")), QString());
    EXPECT_FALSE(store.contains(QStringLiteral("Communication"), QStringLiteral("Commport")));
}
