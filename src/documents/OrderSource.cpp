#include "documents/OrderSource.h"

// Defined here so the interface's type information lives in this library alone.
documents::OrderSource::~OrderSource() = default;
