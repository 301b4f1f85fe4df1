#include "platform/text_file.h"

#include "platform/conversions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>
#include <vector>

TextReadResult readTextFile(const QString& path, qsizetype maxLine, TextLineReader::LineEnds ends)
{
    TextReadResult result;
    QFile file(path);
    // Unbuffered: the line reader reads in blocks of its own.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        result.error = fileErrorNumber(path, false);
        return result;
    }
    TextLineReader reader(file, maxLine, ends);
    while (const std::optional<QByteArrayView> line = reader.next()) {
        result.lines.append(QString::fromLatin1(*line));
    }
    if (reader.tooLong()) {
        result.error = ErrOverflow;
    } else if (reader.failed()) {
        result.error = ErrPathFileAccess;
    }
    return result;
}

QByteArray joinTextLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toLatin1();
        bytes += "\r\n";
    }
    return bytes;
}

int writeWholeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered, so a short write (disk full, file size limit) shows in write()'s count: a
    // buffered flush reports a partial write as success and the commit would then replace the
    // old file with a cut one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return fileErrorNumber(path, true);
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return ErrPathFileAccess;
    }
    if (!file.commit()) {
        return fileErrorNumber(path, true);
    }
    return 0;
}

int writeTextFile(const QString& path, const QStringList& lines)
{
    return writeWholeFile(path, joinTextLines(lines));
}

namespace {

// Writes are collected up to this size: large enough that a file of some hundred megabytes
// takes few system calls, small enough to be no burden beside the data it comes from.
constexpr qsizetype kStreamBlock = 1 << 20;

} // namespace

WholeFileStream::WholeFileStream(const QString& path)
    : m_path(path)
    , m_error(ErrPathFileAccess)
{}

// A QSaveFile that is not committed removes its temporary file when it goes.
WholeFileStream::~WholeFileStream() = default;

int WholeFileStream::open()
{
    m_file = std::make_unique<QSaveFile>(m_path);
    // Unbuffered for the same reason as in writeWholeFile; the stream collects blocks itself.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_file.reset();
        m_error = fileErrorNumber(m_path, true);
        return m_error;
    }
    m_error = 0;
    m_block.reserve(kStreamBlock);
    return 0;
}

void WholeFileStream::write(QByteArrayView bytes)
{
    if (m_error != 0) {
        return;
    }
    m_block.append(bytes);
    if (m_block.size() >= kStreamBlock) {
        flushBlock();
    }
}

void WholeFileStream::flushBlock()
{
    if (m_error == 0 && !m_block.isEmpty() && m_file->write(m_block) != m_block.size()) {
        m_error = ErrPathFileAccess;
        m_file->cancelWriting();
    }
    m_block.resize(0); // keeps its capacity for the next block
}

int WholeFileStream::commit()
{
    if (m_error != 0) {
        return m_error;
    }
    flushBlock();
    if (m_error != 0) {
        return m_error;
    }
    if (!m_file->commit()) {
        m_error = fileErrorNumber(m_path, true);
    }
    return m_error;
}

int writeWholeFiles(const QList<WholeFile>& files)
{
    std::vector<std::unique_ptr<QSaveFile>> saves;
    for (const WholeFile& file : files) {
        auto save = std::make_unique<QSaveFile>(file.path);
        // Unbuffered for the same reason as in writeWholeFile.
        if (!save->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            return fileErrorNumber(file.path, true);
        }
        if (save->write(file.bytes) != file.bytes.size()) {
            return ErrPathFileAccess;
        }
        saves.push_back(std::move(save));
    }
    // Every file is complete beside its target: only the renames are left. A QSaveFile that is
    // not committed removes its temporary file when it goes.
    for (size_t i = 0; i < saves.size(); ++i) {
        if (!saves[i]->commit()) {
            return fileErrorNumber(files[static_cast<qsizetype>(i)].path, true);
        }
    }
    return 0;
}

int probeWholeFileWrite(const QString& path)
{
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly)) {
        return fileErrorNumber(path, true);
    }
    probe.cancelWriting();
    return 0;
}

int fileErrorNumber(const QString& path, bool forWriting)
{
    const QFileInfo info(path);
    if (path.isEmpty()) {
        return ErrFileNotFound;
    }
    if (!info.absoluteDir().exists()) {
        return ErrPathNotFound;
    }
    if (!forWriting && !info.exists()) {
        return ErrFileNotFound;
    }
    if (info.isDir()) {
        return ErrPathFileAccess;
    }
    if (forWriting) {
        const QFileInfo dir(info.absolutePath());
        if ((info.exists() && !info.isWritable()) || !dir.isWritable()) {
            return ErrPermissionDenied;
        }
        return ErrPathFileAccess;
    }
    return info.isReadable() ? ErrPathFileAccess : ErrPermissionDenied;
}
