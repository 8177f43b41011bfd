#pragma once
// How much text a dialog's box takes. A paste that does not fit is cut at the limit and the user is told so; a
// character typed into a full box is refused quietly, as in any box with a limit.

class QComboBox;
class QLineEdit;

namespace TextLimit {

inline constexpr int name = 255;     // products, groups, counterparties, the firm
inline constexpr int line = 255;     // addresses, banks, people, countries
inline constexpr int code = 50;      // tax and bank numbers, units, declaration numbers, currency word forms
inline constexpr int comment = 2000; // free comments

void apply(QLineEdit* box, int limit);
// The combo box's own text, for boxes that take free text as well as a choice.
void apply(QComboBox* box, int limit);

} // namespace TextLimit
