#include "documents/OrderSource.h"

// Defined here so the interface's type information lives in this library alone.
documents::OrderSource::~OrderSource() = default;

std::vector<documents::DocumentLine> documents::OrderSource::documentLines() const {
    std::vector<DocumentLine> lines;
    for (const SourceLine& line : sourceLines())
        lines.push_back({line.name, line.unit, line.quantity, line.price, {}, {}});
    return lines;
}
