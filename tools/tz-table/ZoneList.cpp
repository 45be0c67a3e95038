/*
 * Parses the zone list line by line: cut the comment, trim, split at '|', check, then fill an
 * empty key from the id and an empty city from the id's last part. Read appends to the stored
 * lines and stops at the first bad one, keeping those before it.
 */
#include "ZoneList.h"

#include <fstream>
#include <sstream>

namespace {

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The city of a tz id: its last part, with spaces for underscores.
std::string CityOf(const std::string& tzId) {
    // Without a slash rfind gives npos, and npos + 1 is 0, so the whole id is used.
    std::string city = tzId.substr(tzId.rfind('/') + 1);
    for (char& c : city)
        if (c == '_')
            c = ' ';
    return city;
}

} // namespace

bool ZoneList::Read(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        text = Trim(text.substr(0, text.find('#')));
        if (text.empty())
            continue;
        std::vector<std::string> fields;
        std::stringstream parts(text);
        for (std::string field; std::getline(parts, field, '|');)
            fields.push_back(Trim(field));
        // A text that is not empty yields at least one field, so fields[0] exists; a line of "|"
        // gives one empty field and is refused.
        if (fields.size() > 3 || fields[0].empty() || fields[0].find_first_of(" \\") != std::string::npos) {
            *error = path + ":" + std::to_string(number) + ": want TZID [| KEY NAME [| CITY]]";
            return false;
        }
        // Missing fields become empty: "Europe/Paris" alone gets itself as key and Paris as city.
        fields.resize(3);
        Line line{fields[0], fields[1].empty() ? fields[0] : fields[1], fields[2]};
        if (line.city.empty())
            line.city = CityOf(line.tzId);
        m_lines.push_back(line);
    }
    return true;
}
