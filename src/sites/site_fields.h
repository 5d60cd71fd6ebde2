#pragma once

#include "sites/site_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The persisted fields of a site record: their settings keys in the order a site section holds them, the
// editor control that shows each, and the value a field takes when a site section lacks its key.

// How the site editor shows a field.
enum class EditorBinding {
    None,          // not shown by a control of the editor
    EditText,      // edit box, the text unchanged
    EditInteger,   // edit box, a decimal integer
    EditReal,      // edit box, a single-precision number shown as "%.6g" shows it
    CheckBox,      // the check mark
    ComboIndex,    // the selected item's index, -1 for none
    ComboText,     // the combo box's text
    ButtonTag,     // a list button's tag, which holds the list
    TreeContent,   // the category tree's content bytes
    TreeSelection, // the category tree's current item
};

using SiteFieldMember = std::variant<bool SiteRecord::*, std::int32_t SiteRecord::*, float SiteRecord::*,
                                     std::string SiteRecord::*>;
using SiteFieldValue = std::variant<bool, std::int32_t, float, std::string>;

struct SiteField {
    std::string key;
    SiteFieldMember member;
    // The text member is a byte value, kept in its own file beside the settings file.
    bool byteValue = false;
    std::string control;
    EditorBinding binding = EditorBinding::None;
    // None: the value the same field had in the site read just before, in the same read.
    std::optional<SiteFieldValue> missingValue;
};

// The 70 persisted fields in the order of a site section.
const std::vector<SiteField>& siteFields();

// Settings numbers cut to an int towards zero, held at the ends of its range.
std::int32_t truncateToInt32(double number);

// Settings numbers as single precision, held at the ends of its range.
float toSinglePrecision(double number);
