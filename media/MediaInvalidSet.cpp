/*
 * Keeps distinct paths in a list; Add asks Contains first, so a path that differs only in case is
 * refused.
 */
#include "MediaInvalidSet.h"

BOOL CMediaInvalidSet::Add(const WCHAR* path) {
    if (!path || !*path || Contains(path))
        return FALSE;
    m_paths.emplace_back(path);
    return TRUE;
}

BOOL CMediaInvalidSet::Contains(const WCHAR* path) const {
    if (!path || !*path)
        return FALSE;
    for (const CWideString& known : m_paths)
        if (_wcsicmp(known.GetBuffer(), path) == 0)
            return TRUE;
    return FALSE;
}
