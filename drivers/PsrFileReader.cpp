#include "PsrFileReader.h"

bool CPsrFileReader::NextLine(std::string* line) {
    for (;;) {
        line->clear();
        bool tooLong = false;
        int c = 0;
        while ((c = std::getc(m_file)) != EOF) {
            // The line end counts towards the limit. Excess characters are still read, so the next
            // pass starts on a fresh line.
            if (line->size() < kMaxLine)
                line->push_back(static_cast<char>(c));
            else
                tooLong = true;
            if (c == '\n')
                break;
        }
        if (tooLong)
            continue;
        // A last line without a line end is still returned.
        if (line->empty() && c == EOF)
            return false;
        return true;
    }
}
