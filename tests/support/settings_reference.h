// The settings reference a player reads (docs/settings.md), as rows: each key with its section, kind, default,
// range, what it does and its label in the settings window. A "## [Section]" heading names the section of the tables
// under it; a table whose header names sections ("[HealthBarPlayer]", ...) gives one row per section that has the key,
// its default in that section's column ("-": the section lacks the key).
#pragma once

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

struct ReferenceRow {
    std::string section, key, kind, def, range, what, label;
    bool perSection = false;  // from a table of sections, whose range serves them all
    int line = 0;
};

namespace settings_reference {

inline std::string Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// "| a | `b` |" as {"a", "`b`"}.
inline std::vector<std::string> Cells(std::string_view line) {
    std::vector<std::string> cells;
    line.remove_prefix(1);
    if (!line.empty() && line.back() == '|') line.remove_suffix(1);
    for (size_t bar; (bar = line.find('|')) != std::string_view::npos; line.remove_prefix(bar + 1))
        cells.push_back(Trimmed(line.substr(0, bar)));
    cells.push_back(Trimmed(line));
    return cells;
}

inline std::string Unquoted(const std::string& cell) {
    return cell.size() >= 2 && cell.front() == '`' && cell.back() == '`' ? cell.substr(1, cell.size() - 2) : cell;
}

}  // namespace settings_reference

// Every row of the reference at `path`; none when it cannot be read.
inline std::vector<ReferenceRow> ReadSettingsReference(const char* path) {
    using namespace settings_reference;
    std::vector<ReferenceRow> rows;
    std::ifstream in(path);
    std::string section;
    std::vector<std::string> header;  // the columns of the table under way; empty between tables
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] != '|') {
            header.clear();
            if (line.starts_with("## ")) {
                const size_t open = line.find('['), close = line.find(']');
                section = line[3] == '[' && close != std::string::npos ? line.substr(open + 1, close - open - 1) : "";
            }
            continue;
        }
        if (line.starts_with("|---")) continue;
        const std::vector<std::string> cells = Cells(line);
        if (header.empty()) {
            header = cells;
            continue;
        }
        ReferenceRow row;
        row.section = section;
        row.line = number;
        std::vector<std::pair<std::string, std::string>> defaults;  // section, default
        for (size_t i = 0; i < header.size() && i < cells.size(); ++i) {
            const std::string& column = header[i];
            const std::string& cell = cells[i];
            if (column == "key") row.key = Unquoted(cell);
            if (column == "kind") row.kind = cell;
            if (column == "default") defaults.emplace_back(section, Unquoted(cell));
            if (column == "range") row.range = cell;
            if (column == "what it does") row.what = cell;
            if (column == "in the settings window") row.label = cell;
            if (column.size() > 2 && column.front() == '[' && column.back() == ']' && cell != "-")
                defaults.emplace_back(column.substr(1, column.size() - 2), Unquoted(cell));
            row.perSection = row.perSection || column.starts_with('[');
        }
        for (const auto& [of, def] : defaults) {
            row.section = of;
            row.def = def;
            rows.push_back(row);
        }
    }
    return rows;
}
