#pragma once
// What the cash receipt order reads from the file: the sales order it is written for, with its lines. No widget here.

#include "documents/CashReceipt.h"

#include <optional>

class Database;

namespace documents {

// The sales order of key id as the receipt is filled from it; nothing when it is gone or cannot be read.
std::optional<PrihSource> salesOrderSource(Database& db, qlonglong id);

} // namespace documents
