#pragma once

#include <string>
#include <string_view>
#include <vector>

class ControlRegistry;

// The prompt of the bulk site import, its lines joined by CR LF.
std::string siteImportPrompt();

// The 15 fields of one typed import line, split at "|"; missing fields are empty, pieces past the 15th are
// dropped.
std::vector<std::string> siteImportFields(std::string_view line);

// Writes the fields into the site editor's controls: the domain always, every other field only when it is not
// empty, so it keeps what the editor shows. A combo field that names no item selects the combo's first item.
void writeSiteImportFields(const std::vector<std::string>& fields, const ControlRegistry& editor);
