// Our list of zones: a tz id a line, with the key name and city where they are not the id's own
// ("TZID | KEY NAME | CITY", either left empty); '#' begins a comment.
#pragma once

#include <string>
#include <vector>

class ZoneList {
public:
    struct Line {
        std::string tzId, key, city;
    };

    // False with the line's number and fault in *error.
    bool Read(const std::string& path, std::string* error);
    const std::vector<Line>& Lines() const { return m_lines; }

private:
    std::vector<Line> m_lines;
};
