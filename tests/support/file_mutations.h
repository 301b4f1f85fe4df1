#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>

// Seeded damage to a file's bytes for the readers' robustness tests: changed bytes, cuts,
// inserted quotes, commas, line ends and NULs, huge and negative numbers, very long lines,
// lost and doubled parts. The same seed gives the same files, so a failure reproduces from the
// case number printed with it.
class FileMutator
{
public:
    static constexpr uint32_t kSeed = 19970815;

    explicit FileMutator(uint32_t seed = kSeed)
        : m_rng(seed)
    {}

    // `original` with one to three kinds of damage; `what` names them.
    QByteArray mutate(const QByteArray& original, std::string& what)
    {
        QByteArray bytes = original;
        what.clear();
        const int count = pick(1, 3);
        for (int m = 0; m < count; ++m) {
            what += damage(bytes) + "; ";
        }
        return bytes;
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    int position(const QByteArray& bytes) { return pick(0, static_cast<int>(bytes.size())); }

    std::string damage(QByteArray& bytes)
    {
        static const char* const inserts[] = {"\"", ",", "\r", "\n", "" /* NUL */, "\r\n", ",,", "\"\""};
        static const char* const numbers[] = {"99999999999999999999999", "-1", "-2147483649", "2147483648", "65536",
            "-32769", "256", "1e39", "-1e309", "1.5", "&HFFFFFFFF", "0x7F", "-0", ".5", "1E-46"};
        const int at = position(bytes);
        switch (pick(0, 8)) {
        case 0:
            if (!bytes.isEmpty()) {
                const int i = pick(0, static_cast<int>(bytes.size()) - 1);
                bytes[i] = static_cast<char>(pick(0, 255));
            }
            return "byte changed at " + std::to_string(at);
        case 1:
            bytes.truncate(at);
            return "cut at " + std::to_string(at);
        case 2: {
            const int which = pick(0, 7);
            bytes.insert(at, which == 4 ? QByteArray(1, '\0') : QByteArray(inserts[which]));
            return "inserted item " + std::to_string(which) + " at " + std::to_string(at);
        }
        case 3:
        case 4: {
            // A number in place of the digits found at or after a random position.
            const int which = pick(0, static_cast<int>(std::size(numbers)) - 1);
            int start = at;
            while (start < bytes.size() && (bytes[start] < '0' || bytes[start] > '9')) {
                ++start;
            }
            int end = start;
            while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') {
                ++end;
            }
            bytes.replace(start, end - start, numbers[which]);
            return std::string("number ") + numbers[which] + " at " + std::to_string(start);
        }
        case 5:
            bytes.insert(at, QByteArray(pick(1000, 20000), pick(0, 1) == 0 ? 'A' : '9'));
            return "long run at " + std::to_string(at);
        case 6: {
            const int length = pick(1, 40);
            bytes.remove(at, length);
            return "removed " + std::to_string(length) + " at " + std::to_string(at);
        }
        case 7: {
            const int length = pick(1, 200);
            bytes.insert(at, bytes.mid(pick(0, std::max(0, static_cast<int>(bytes.size()) - 1)), length));
            return "doubled " + std::to_string(length) + " at " + std::to_string(at);
        }
        default:
            bytes.insert(at, QByteArray(pick(1, 3000), '\n'));
            return "empty lines at " + std::to_string(at);
        }
    }

    std::mt19937 m_rng;
};

inline QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
