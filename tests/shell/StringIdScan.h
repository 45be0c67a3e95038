// The string ids the system's code asks the string table for, read from its sources. Every call of
// GetResString, and of each function that hands its own argument on to one (found as it goes), is a
// use; its argument is followed to plain ids through named constants, id tables, choices (a ? b : c),
// functions that return ids, runs the caller names (kFirst + i) and the id fields of style records.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class StringIdScan {
public:
    struct Use {
        std::string where;      // file:line
        std::string expression; // the id argument as written
        std::set<int> ids;      // what it can be, when resolved
        bool resolved = false;
    };

    // runs: constants that start a run of ids the code counts through, with the run's length.
    StringIdScan(const std::filesystem::path& top, const std::vector<std::string>& folders,
                 const std::map<std::string, int>& runs);

    const std::vector<Use>& Uses() const { return m_uses; }
    // The functions that take a string id, with the argument's index (GetResString and its wrappers).
    const std::map<std::string, size_t>& Takers() const { return m_takers; }

private:
    struct Source {
        std::string path;
        std::string text; // comments, strings and character literals blanked, offsets kept
    };

    void Scan();
    void ScanCalls(const Source& file, const std::string& name, size_t argument);
    std::optional<std::set<int>> Resolve(std::string expression, const Source& file, int depth) const;
    std::optional<std::set<int>> ResolveAll(const std::vector<std::string>& expressions, const Source& file,
                                            int depth) const;
    std::optional<std::set<int>> Constant(const std::string& name, const Source& file, int depth) const;
    std::optional<std::set<int>> Table(const std::string& name, const Source& file, int depth) const;
    std::optional<std::set<int>> Returns(const std::string& function, int depth) const;
    std::map<std::string, size_t> RecordsWith(const std::string& field) const;
    std::optional<std::set<int>> StyleField(const std::string& field, int depth) const;
    // The parameter of the function around offset that the expression names, if it is one.
    std::optional<std::pair<std::string, size_t>> EnclosingParameter(const Source& file, size_t offset,
                                                                     const std::string& name) const;

    std::vector<Source> m_sources;
    std::map<std::string, int> m_runs;
    std::map<std::string, size_t> m_takers;
    std::vector<Use> m_uses;
};
