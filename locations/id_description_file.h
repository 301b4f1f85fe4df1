#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// One named data item of the Orlex bus.
struct IDItem
{
    QString Name;
    int32_t ID = 0; // the data ID, 0 to FFFF
    int32_t Class = 0; // 0 for an item written without a class
    int32_t ByteSel = 0; // SelectByte: 0 Msb, 1 Lsb, 2 Both
};

// Where the revision named by the file is shown: the caption of the location dialog's
// location-kind frame (Frame9). Implemented by the location dialog and by a fake in tests.
class IdDescriptionView
{
public:
    virtual ~IdDescriptionView() = default;
    virtual void setFrame9Caption(const QString& caption) = 0;
};

// The data items of the ID description file, which names the controller's data IDs so that a
// class location can be chosen by name. One object for the program; read again whenever the
// options are applied or the project's files change, and read by the location dialog. A file
// with any defect leaves the table empty, without a message.
class IdDescriptionFile
{
public:
    explicit IdDescriptionFile(IdDescriptionView& view);

    void ReadIDItems(const QString& FileName);

    // Records 0 to count - 1 in the order of the file; an empty table holds one blank record.
    const std::vector<IDItem>& IDItems() const { return m_idItems; }
    int32_t IDItemCount() const { return m_idItemCount; }
    const QString& IDRevision() const { return m_idRevision; }

private:
    IdDescriptionView& m_view;
    std::vector<IDItem> m_idItems{IDItem{}};
    int32_t m_idItemCount = 0;
    QString m_idRevision;
};
