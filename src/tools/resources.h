// Where the resources were looked for: the first missing font says so, once per process.
#pragma once
#include <string>

// The search in one line, beginning with the operation's name: the folders tried in order,
// with KOLVANE_RESOURCES, up to the one taken.
std::string t_ResourceSearchLine(const std::string& operation);
// Writes that line the first time a font is missing; later calls write nothing.
void t_ReportResourceSearch(const std::string& operation);
