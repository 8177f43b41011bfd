#pragma once
// The price list as a table for a spreadsheet: the rows the dialog marked, the columns it prints, prices as money
// and stock as quantities, the title and the firm's lines above.

#include "catalogue/PriceListPage.h"
#include "documents/TableExport.h"

namespace catalogue {

table_export::Table priceListTable(const PriceListSettings& settings, const std::vector<PriceRow>& rows);

} // namespace catalogue
