/*
 * Reads the ID description file into a table of IDItems and a revision text. Each load first
 * resets to "Unknown revision", one blank record and a count of zero. Lines starting with "*" set
 * the revision, and every other line must parse as an item. An unreadable file, a bad line or more
 * than 301 items returns at once, leaving the reset table and the view's caption unchanged.
 */
#include "locations/id_description_file.h"

#include "platform/conversions.h"
#include "platform/paths.h"
#include "platform/text_file.h"

#include <QStringList>

#include <optional>

namespace {

constexpr size_t kMaxIdItems = 301;

// "name,ID,class,byte selection" or, after a leading "-", "name,ID,byte selection".
std::optional<IDItem> parseItem(const QString& line)
{
    const bool withoutClass = line.startsWith(u'-');
    const qsizetype needed = withoutClass ? 3 : 4;
    // The leading "-" is dropped before splitting, so the name is field 0 in both forms and the
    // byte selection is always the last field.
    const QStringList fields = splitFields(withoutClass ? line.mid(1) : line, needed);
    if (fields.size() < needed) {
        return std::nullopt;
    }
    bool ok = false;
    // For example, " 1A2F" reads as 0x1A2F, while "10000" is above 0xFFFF and rejects the line.
    const uint id = trimBlanks(fields.at(1)).toUInt(&ok, 16);
    if (!ok || id > 0xFFFF) {
        return std::nullopt; // a data ID of the bus has at most four hexadecimal digits
    }
    IDItem item;
    item.Name = fields.at(0);
    item.ID = static_cast<int32_t>(id);
    if (!withoutClass) {
        const std::optional<int32_t> itemClass = toInt32(leadingNumber(fields.at(2)));
        if (!itemClass) {
            return std::nullopt;
        }
        item.Class = *itemClass;
    }
    const QString byteSel = trimBlanks(fields.last());
    // "H" gives 0 (Msb), "L" gives 1 (Lsb) and any other text gives 2 (Both), so an unknown letter
    // is not a defect.
    item.ByteSel = byteSel == u"H" ? 0 : byteSel == u"L" ? 1 : 2;
    return item;
}

} // namespace

IdDescriptionFile::IdDescriptionFile(IdDescriptionView& view)
    : m_view(view)
{}

void IdDescriptionFile::ReadIDItems(const QString& FileName)
{
    m_idRevision = QStringLiteral("Unknown revision");
    m_idItems.assign(1, IDItem{});
    m_idItemCount = 0;
    const TextReadResult file = readTextFile(localPath(FileName));
    if (!file.ok()) {
        return;
    }
    std::vector<IDItem> items;
    items.reserve(kMaxIdItems);
    for (const QString& line : file.lines) {
        if (line.startsWith(u'*')) {
            m_idRevision = line.mid(1);
            continue;
        }
        // One defective line (a blank one included) or one item too many leaves the table empty.
        std::optional<IDItem> item = parseItem(line);
        // The limit is tested before each push, so a 302nd item ends the read with the table
        // empty.
        if (!item || items.size() == kMaxIdItems) {
            return;
        }
        items.push_back(std::move(*item));
    }
    // The caption is set only once every line has parsed. A file holding only revision lines sets
    // the caption but keeps the blank record.
    m_view.setFrame9Caption(m_idRevision);
    if (items.empty()) {
        return;
    }
    m_idItems = std::move(items);
    m_idItemCount = static_cast<int32_t>(m_idItems.size());
}
