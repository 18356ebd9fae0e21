#pragma once

#include "ziparchive.h"

#include <QString>

#include <string>
#include <string_view>

// The tags of a workbook's XML parts, read as they inflate: only a piece of a part is ever in
// memory. Enough XML for spreadsheet cells, no validation.
namespace sheets {

// One tag: its local name (prefix dropped), its attribute text, and the text that came
// before it. The views stay valid until the next tag is asked for.
struct Tag
{
    std::string_view name;
    std::string_view attrs;
    std::string_view textBefore;
    bool closing = false;
    bool selfClosing = false;
};

class XmlScan
{
public:
    // A text or a tag longer than this is no spreadsheet's (a cell holds at most 32,767
    // characters): the part is refused.
    static constexpr size_t kMaxRun = size_t(1) << 20;

    explicit XmlScan(ZipArchive::Part &part);
    explicit XmlScan(std::string_view document);
    bool next(Tag &t);

private:
    bool refill(size_t &from);

    ZipArchive::Part *m_part = nullptr;
    std::string m_buf;
    size_t m_pos = 0; // the start of the text before the next tag
    bool m_eof = false;
};

// The raw value of an attribute by its local name ("id" finds "r:id").
std::string_view attr(std::string_view attrs, std::string_view name);
int toInt(std::string_view s, int fallback = -1);
std::string decodeEntities(std::string_view raw);
// XML character references and the "_xHHHH_" escapes of Office Open XML, decoded.
QString xmlText(std::string_view raw);
// XML character references decoded, nothing else.
QString plainXmlText(std::string_view raw);

} // namespace sheets
