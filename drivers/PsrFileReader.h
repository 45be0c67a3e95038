// Reads the key file a line at a time, line ends kept. A line of more than kMaxLine characters is
// skipped whole, so that its tail is never taken for a line of its own.
#pragma once

#include <cstdio>
#include <string>

class CPsrFileReader {
public:
    static constexpr size_t kMaxLine = 1999;

    explicit CPsrFileReader(FILE* file) : m_file(file) {}

    // False at the end of the file.
    bool NextLine(std::string* line);

private:
    FILE* m_file;
};
