/*
 * Checks the text and whole-file helpers. readTextFile splits LF or CR LF lines and decodes
 * Latin-1, writeTextFile writes Latin-1 with CR LF after each line, and failures map to error
 * numbers. writeWholeFile, writeWholeFiles and WholeFileStream put their target in place only once
 * every byte was written, leaving the old file and no other file behind otherwise.
 * probeWholeFileWrite checks a target without touching it, and FileSizeLimit makes writes fall
 * short.
 */
#include "platform/conversions.h"
#include "platform/text_file.h"
#include "tests/support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(TextFileTest, ReadsCrLfAndLfLinesAsLatin1)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.txt"));
    // The lambda rewrites the same file on each call and returns its lines.
    const auto linesOf = [&path](const QByteArray& bytes) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        return readTextFile(path).lines;
    };
    EXPECT_EQ(linesOf("a\r\nb\nc\r\n"), (QStringList{"a", "b", "c"}));
    // The final line end adds no empty line, but an empty line before it stays.
    EXPECT_EQ(linesOf("a\r\n\r\n"), (QStringList{"a", ""}));
    EXPECT_EQ(linesOf("last"), QStringList{"last"});
    EXPECT_EQ(linesOf(""), QStringList{});
    // Byte E9 is é in Latin-1, so each byte becomes one character.
    EXPECT_EQ(linesOf("\xE9t\xE9\r\n"), QStringList{QString::fromUtf8("été")});
}

TEST(TextFileTest, WritesCrLfLatin1WholeAndReadsItBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    ASSERT_EQ(writeTextFile(path, {QStringLiteral("one"), QString::fromUtf8("°C")}), 0);
    // The degree sign is written as the single byte B0, and the last line ends with CR LF too.
    EXPECT_EQ(fileBytes(path),
        QByteArray("one\r\n\xB0"
                   "C\r\n"));
    const TextReadResult read = readTextFile(path);
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.lines, (QStringList{"one", QString::fromUtf8("°C")}));
}

TEST(TextFileTest, ReportsMissingFilesAndFoldersWithTheirErrorNumbers)
{
    QTemporaryDir dir;
    // A missing file and a missing folder give different error numbers.
    EXPECT_EQ(readTextFile(dir.filePath(QStringLiteral("none.txt"))).error, ErrFileNotFound);
    EXPECT_EQ(readTextFile(dir.filePath(QStringLiteral("no/none.txt"))).error, ErrPathNotFound);
    EXPECT_EQ(writeTextFile(dir.filePath(QStringLiteral("no/out.txt")), {}), ErrPathNotFound);
}

TEST(TextFileTest, AFailedWriteLeavesTheOldFileIntact)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.txt"));
    ASSERT_EQ(writeTextFile(path, {QStringLiteral("old")}), 0);
    // Root writes into read-only folders, so there the file is made immutable instead.
    const bool root = geteuid() == 0;
    if (root) {
        // chattr fails where the filesystem or the rights do not allow it, and the test is then
        // skipped.
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) != 0) {
            GTEST_SKIP() << "no way to make a write fail here";
        }
    } else {
        // Without write permission on the folder no file can be created or renamed in it.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    const int error = writeTextFile(path, {QStringLiteral("new")});
    // Rights are restored before the checks so the temporary folder can be removed at the end.
    if (root) {
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path});
    } else {
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    EXPECT_NE(error, 0);
    EXPECT_EQ(fileBytes(path), QByteArray("old\r\n"));
}

TEST(TextFileTest, AShortWriteLeavesTheOldFileIntact)
{
    // A disk that fills up part-way (here: the file size limit) must not leave a cut file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.txt"));
    ASSERT_EQ(writeTextFile(path, {QStringLiteral("old")}), 0);
    int error = 0;
    {
        // 16 bytes are allowed while the limit lives, so the 200-byte write falls short; the limit
        // ends with the scope.
        const FileSizeLimit limit(16);
        error = writeWholeFile(path, QByteArray(200, 'x'));
    }
    // A short write is reported as ErrPathFileAccess.
    EXPECT_EQ(error, ErrPathFileAccess);
    EXPECT_EQ(fileBytes(path), QByteArray("old\r\n"));
    // Only the target remains, so no partly written file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});
}

TEST(TextFileTest, ASetOfFilesIsPutInPlaceOnlyWhenEveryFileWasWritten)
{
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.bin"));
    const QString large = dir.filePath(QStringLiteral("large.txt"));
    ASSERT_EQ(writeWholeFile(small, "old small"), 0);
    ASSERT_EQ(writeWholeFile(large, "old large"), 0);
    int error = 0;
    {
        // The first file fits, the second does not: the first must not be put in place alone.
        const FileSizeLimit limit(64);
        // "new" is 3 bytes and fits under 64; the 200-byte second file does not.
        error = writeWholeFiles({{small, "new"}, {large, QByteArray(200, 'x')}});
    }
    EXPECT_EQ(error, ErrPathFileAccess);
    EXPECT_EQ(fileBytes(small), QByteArray("old small"));
    EXPECT_EQ(fileBytes(large), QByteArray("old large"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    EXPECT_EQ(writeWholeFiles({{small, "new"}, {large, "new large"}}), 0);
    EXPECT_EQ(fileBytes(small), QByteArray("new"));
    EXPECT_EQ(fileBytes(large), QByteArray("new large"));
    // A missing folder for the second target gives ErrPathNotFound, and the first target keeps its
    // content.
    EXPECT_EQ(writeWholeFiles({{small, "x"}, {dir.filePath(QStringLiteral("no/such.txt")), "y"}}), ErrPathNotFound);
    EXPECT_EQ(fileBytes(small), QByteArray("new"));
}

TEST(TextFileTest, AProbeLeavesNothingBehindAndTellsAFolderThatIsNotThere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.def"));
    // Probing a file that does not exist yet returns 0 and creates nothing.
    EXPECT_EQ(probeWholeFileWrite(path), 0);
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(writeWholeFile(path, "keep"), 0);
    // Probing an existing file leaves its bytes unchanged.
    EXPECT_EQ(probeWholeFileWrite(path), 0);
    EXPECT_EQ(fileBytes(path), QByteArray("keep"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.def")});
    EXPECT_EQ(probeWholeFileWrite(dir.filePath(QStringLiteral("no/out.def"))), ErrPathNotFound);
}

TEST(TextFileTest, AStreamPutsItsFileInPlaceOnlyWhenEveryBlockWasWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.mss"));
    ASSERT_EQ(writeWholeFile(path, "old"), 0);
    // More than one block, so a block is written before the end.
    const QByteArray line(1000, 'x');
    // 3000 lines of 1000 bytes make 3,000,000 bytes.
    constexpr int kLines = 3000;
    {
        WholeFileStream stream(path);
        ASSERT_EQ(stream.open(), 0);
        for (int i = 0; i < kLines; ++i) {
            stream.write(line);
        }
        // Not committed: the old file stays and nothing is left beside it.
    }
    EXPECT_EQ(fileBytes(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("big.mss")});

    int error = 0;
    {
        // 100000 bytes is far below 3,000,000, so a block write fails partway and commit reports
        // it.
        const FileSizeLimit limit(100000);
        WholeFileStream stream(path);
        ASSERT_EQ(stream.open(), 0);
        for (int i = 0; i < kLines; ++i) {
            stream.write(line);
        }
        error = stream.commit();
    }
    EXPECT_EQ(error, ErrPathFileAccess);
    EXPECT_EQ(fileBytes(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("big.mss")});

    WholeFileStream stream(path);
    ASSERT_EQ(stream.open(), 0);
    for (int i = 0; i < kLines; ++i) {
        stream.write(line);
    }
    stream.write("end");
    ASSERT_EQ(stream.commit(), 0);
    const QByteArray written = fileBytes(path);
    // 3000 × 1000 + 3 = 3,000,003 bytes.
    EXPECT_EQ(written.size(), kLines * line.size() + 3);
    EXPECT_TRUE(written.endsWith("xxend"));

    WholeFileStream nowhere(dir.filePath(QStringLiteral("no/big.mss")));
    EXPECT_EQ(nowhere.open(), ErrPathNotFound);
    // open already failed; the write is still accepted and commit reports the open's error.
    nowhere.write("lost");
    EXPECT_EQ(nowhere.commit(), ErrPathNotFound);
}
