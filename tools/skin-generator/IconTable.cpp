/*
 * Picks the data rows out of a Markdown text: a line counts when it begins with a pipe, blanks
 * aside, and its second cell is all digits, so prose, headings and ruler rows drop out. Rows are
 * appended as they are read, and those before a bad row stay in the vector.
 */
#include "IconTable.h"

#include <cctype>

namespace {

std::string Trimmed(const std::string& text) {
    size_t start = text.find_first_not_of(" \t`"), end = text.find_last_not_of(" \t`\r");
    return start == std::string::npos ? std::string() : text.substr(start, end - start + 1);
}

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    size_t at = line.find('|');
    while (at != std::string::npos) {
        size_t next = line.find('|', at + 1);
        // A cell needs a pipe on both sides: "| a | b" yields only "a".
        if (next == std::string::npos)
            break;
        cells.push_back(Trimmed(line.substr(at + 1, next - at - 1)));
        at = next;
    }
    return cells;
}

bool IsNumber(const std::string& text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

bool ReadIconTable(std::istream& in, std::vector<IconRow>* rows, std::string* why) {
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // A blank line has npos on both sides and gets past this test; having no cells, it is
        // dropped below.
        if (line.find('|') != line.find_first_not_of(" \t"))
            continue;
        std::vector<std::string> cells = Cells(line);
        if (cells.size() < 2 || !IsNumber(cells[1]))
            continue;
        if (cells.size() < 5) {
            *why = "line " + std::to_string(number) + ": expected | SKIN | ID | GLYPH | STATE | CONTROL |";
            return false;
        }
        rows->push_back({cells[0], std::stoi(cells[1]), cells[2], cells[3], cells[4]});
    }
    return true;
}
