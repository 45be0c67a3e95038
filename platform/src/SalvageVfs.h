// The file system SQLite reads a damaged registry store through when it salvages what is left: a page
// of the database file that lies partly past the file's end is a read error, where SQLite would read it
// with zeros, so that no row cut by a truncation passes for a whole one.
#pragma once

namespace velmora {

class SalvageVfs {
public:
    // Its name for sqlite3_open_v2, registered (not as the default) on first use; null when it could not
    // be registered.
    static const char* Name();
};

} // namespace velmora
