#pragma once
// Texts of any length in boxes of a fixed size: a buyer of 300 characters must not widen a dialog past the screen
// and push its OK and Отмена out of reach. The box shows what fits, the whole text stands in its tooltip.

class QComboBox;

namespace LongText {

// The box keeps the width of about characters characters whatever its entries; its tooltip follows its text.
void keepWidth(QComboBox* box, int characters = 30);

} // namespace LongText
