// The files that failed to play, by full path compared without regard to case. Kept until the
// library goes; the library's lock guards it against its scanner.
#pragma once

#include <vector>

#include "base/WideString.h"

class CMediaInvalidSet {
public:
    // FALSE when the path is null, empty or already in the set.
    BOOL Add(const WCHAR* path);
    BOOL Contains(const WCHAR* path) const;
    int GetCount() const { return static_cast<int>(m_paths.size()); }

private:
    // Few files ever fail: a walk over them costs less than keeping them folded.
    std::vector<CWideString> m_paths;
};
