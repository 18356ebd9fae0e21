#pragma once

#include <QFile>
#include <QHash>
#include <QString>

#include <memory>
#include <string>
#include <vector>

// The parts of a zip archive (an .xlsx or .ods workbook), each read as a stream of its
// inflated bytes: a part is never held whole, and one that inflates beyond its limit is
// refused by name. Failures throw sheets::BadFile with the reason.
namespace sheets {

class ZipArchive
{
public:
    struct Entry
    {
        std::string name;
        quint16 flags = 0;
        quint16 method = 0;
        quint32 crc = 0;
        qint64 packedSize = 0;
        qint64 size = 0;     // inflated, as the directory gives it
        qint64 offset = 0;   // of the part's local header
    };

    // Reads the archive's directory; a file cut short or damaged says so.
    explicit ZipArchive(const QString &path);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // The entry of that name (letter case ignored where no exact name matches), or null.
    const Entry *find(const std::string &name) const;
    const std::vector<Entry> &entries() const { return m_entries; }

    class Part
    {
    public:
        ~Part();
        // Up to `max` more inflated bytes into `out`; 0 at the end of the part. Throws BadFile
        // beyond the limit and on data cut short or damaged.
        size_t read(char *out, size_t max);
        const std::string &name() const { return m_entry.name; }

    private:
        friend class ZipArchive;
        Part(QFile &file, const Entry &entry, qint64 dataStart, qint64 limit);
        void fill();
        void finish();

        QFile &m_file;
        Entry m_entry;
        qint64 m_pos;          // next packed byte in the file
        qint64 m_packedLeft;
        qint64 m_limit;
        qint64 m_out = 0;
        quint32 m_crc = 0;
        bool m_done = false;
        struct Inflater;
        std::unique_ptr<Inflater> m_z;
        std::vector<char> m_in;
    };

    // The part to read from its start; one part at a time. Null when there is no such part.
    std::unique_ptr<Part> open(const std::string &name, qint64 limit);

private:
    QFile m_file;
    std::vector<Entry> m_entries;
    QHash<QByteArray, size_t> m_byName;
};

} // namespace sheets
