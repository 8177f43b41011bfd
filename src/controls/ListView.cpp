/*
 * Wraps a QTreeView around its own ListModel: rows, cells, check boxes and sorting pass straight
 * through to the model, while the view keeps each column's width in pixels (widthPx_, 0 meaning
 * hidden) and puts those widths and the sort arrow onto the header. Changes made between
 * beginRebuild and endRebuild, usually through a Rebuild object, reach the screen once at the end:
 * the model stays quiet, and widths, arrow and current row are applied only then. The sizing_ flag
 * is raised around every resize the code makes itself, so that sectionResized records only the
 * user's drags.
 */
#include "controls/ListView.h"

#include "base/Twips.h"
#include "controls/CellPainter.h"
#include "controls/ListModel.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>
#include <climits>

ListView::ListView(QWidget* parent) : QTreeView(parent), model_(new ListModel(this)) {
    setModel(model_);
    setItemDelegate(new CellPainter(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    // The list never sorts itself on header clicks; sorting happens only through sortRows, and
    // header clicks go to headerClicked.
    setSortingEnabled(false);

    QHeaderView* h = header();
    h->setSectionsClickable(true);
    // Width keys are stored by column position, so columns keep their places, and the last visible one keeps the
    // width it was given instead of stretching over the rest of the list.
    h->setSectionsMovable(false);
    h->setStretchLastSection(false);
    h->setSortIndicatorShown(false);
    // Narrow widths kept in the settings come back as they were; only 0 hides a column.
    h->setMinimumSectionSize(1);

    connect(h, &QHeaderView::sectionClicked, this, &ListView::headerClicked);
    connect(h, &QHeaderView::sectionResized, this, [this](int col, int, int size) { sectionResized(col, size); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { emit rowClicked(i.row()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { emit rowDoubleClicked(i.row()); });
    connect(model_, &ListModel::checkChanged, this, &ListView::checkChanged);
}

ListView::~ListView() = default;

// Begins in the constructor and ends in the destructor, so nested Rebuild objects only change the
// depth count and the outermost one does the work.
ListView::Rebuild::Rebuild(ListView& list) : list_(list) {
    list_.beginRebuild();
}

ListView::Rebuild::~Rebuild() {
    list_.endRebuild();
}

// The model's reset makes the header resize its sections, which sectionResized would otherwise
// take for the user's drags.
void ListView::clear() {
    sizing_ = true;
    model_->clear();
    sizing_ = false;
    widthPx_.clear();
    spread_.clear();
    markColumn_ = -1;
    if (!rebuilding()) applyHeader();
}

int ListView::addColumn(const QString& caption, double widthTwips, int sortType, Qt::Alignment alignment,
                        ListNumbers numbers) {
    // A width of 0 or less is kept as 0, and applyWidth hides such a column.
    widthPx_.push_back(widthTwips > 0 ? Twips::toPixelsX(widthTwips) : 0);
    sizing_ = true;
    model_->addColumn(caption, sortType, alignment, numbers);
    sizing_ = false;
    const int col = int(widthPx_.size()) - 1;
    if (!rebuilding()) applyHeader();
    return col;
}

int ListView::columnCount() const {
    return model_->columnCount();
}

QString ListView::columnCaption(int col) const {
    return col >= 0 && col < columnCount() ? model_->column(col).caption : QString();
}

int ListView::sortType(int col) const {
    return col >= 0 && col < columnCount() ? model_->column(col).sortType : 0;
}

double ListView::columnWidthTwips(int col) const {
    if (col < 0 || col >= int(widthPx_.size())) return 0;
    return Twips::fromPixelsX(widthPx_[col]);
}

void ListView::setColumnWidthTwips(int col, double twips) {
    if (col < 0 || col >= int(widthPx_.size())) return;
    // A width set by hand ends spreading, so every column again shows exactly its given width.
    widthPx_[col] = twips > 0 ? Twips::toPixelsX(twips) : 0;
    spread_.clear();
    if (!rebuilding()) applyHeader();
}

void ListView::setWidthsSpread(const std::vector<int>& columns) {
    spread_ = columns;
    if (!rebuilding()) applyHeader();
}

void ListView::beginRebuild() {
    // Only the outermost call does anything; pendingCurrent_ starts at -1, so a rebuild that never
    // sets a current row ends with no selection.
    if (rebuilding_++ > 0) return;
    pendingCurrent_ = -1;
    setUpdatesEnabled(false);
    model_->beginQuiet();
}

void ListView::endRebuild() {
    // An unmatched end, with the depth already at 0, is ignored.
    if (rebuilding_ == 0 || --rebuilding_ > 0) return;
    sizing_ = true;
    // The reset comes first, so applyHeader then restores the widths the reset disturbed, and the
    // current row is set only once its rows exist.
    model_->endQuiet();
    sizing_ = false;
    applyHeader();
    setUpdatesEnabled(true);
    setCurrentRow(pendingCurrent_);
}

int ListView::addRow(const QStringList& cells, bool group, int icon) {
    return model_->addRow(cells, group, icon);
}

int ListView::appendRow(bool group, int icon) {
    return model_->appendRow(group, icon);
}

void ListView::removeRow(int row) {
    model_->removeRow(row);
}

int ListView::rowCount() const {
    return model_->rowCount();
}

std::optional<qlonglong> ListView::keyOf(int row) const {
    bool ok = false;
    // The key is the integer text of the second-to-last column; a cell that is empty or not an
    // integer gives nullopt.
    const qlonglong id = text(row, columnCount() - 2).toLongLong(&ok);
    return ok ? std::optional<qlonglong>(id) : std::nullopt;
}

QString ListView::text(int row, int col) const {
    return model_->text(row, col);
}

void ListView::setText(int row, int col, const QString& text) {
    model_->setText(row, col, text);
}

void ListView::setDecoder(int col, const std::function<QString(const StoredValue& value)>& decode, StoredType plain) {
    model_->setDecoder(col, decode, plain);
}

void ListView::setStored(int row, int col, const StoredValue& value) {
    model_->setStored(row, col, value);
}

int ListView::appendCells(const std::vector<StoredCell>& cells, bool group, int icon) {
    return model_->appendCells(cells, group, icon);
}

void ListView::setNumber(int row, int col, double value) {
    model_->setNumber(row, col, value);
}

void ListView::setKeyColumn(int col, int from, const Keyer& keyer) {
    model_->setKeyColumn(col, from, keyer);
    // The model tells the views nothing about a key column, so the cells are repainted here, and
    // only when that column is actually on screen.
    if (col < columnCount() && !isColumnHidden(col) && columnWidth(col) > 0) viewport()->update();
}

bool ListView::isGroupRow(int row) const {
    return row >= 0 && row < rowCount() && model_->isGroupRow(row);
}

void ListView::setIcons(const QList<QIcon>& icons) {
    model_->setIcons(icons);
}

void ListView::setCheckBoxes(bool on) {
    if (on == model_->checkable()) return;
    sizing_ = true;
    model_->setCheckable(on);
    sizing_ = false;
    if (!rebuilding()) applyHeader();
}

bool ListView::checkBoxes() const {
    return model_->checkable();
}

bool ListView::isChecked(int row) const {
    return row >= 0 && row < rowCount() && model_->isChecked(row);
}

void ListView::setChecked(int row, bool checked) {
    model_->setChecked(row, checked);
}

int ListView::currentRow() const {
    // During a rebuild the selection is not applied yet, so the row asked for is reported instead.
    if (rebuilding()) return pendingCurrent_;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListView::setCurrentRow(int row) {
    if (rebuilding()) {
        // The row is checked against the rows that exist at this moment; one out of range becomes
        // -1.
        pendingCurrent_ = row >= 0 && row < rowCount() ? row : -1;
        return;
    }
    if (row < 0 || row >= rowCount()) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = model_->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

int ListView::findPrefix(const QString& text) const {
    return model_->findPrefix(text);
}

void ListView::setGridLines(bool on) {
    if (on == grid_) return;
    grid_ = on;
    viewport()->update();
}

void ListView::sortRows(int col, Qt::SortOrder order) {
    model_->sortRows(col, order);
}

void ListView::sortRows(int col, Qt::SortOrder order, int tieFrom, const Keyer& tieKeyer) {
    model_->sortRows(col, order, tieFrom, tieKeyer);
}

void ListView::setSortMark(int col, Qt::SortOrder order) {
    markColumn_ = col >= 0 && col < columnCount() ? col : -1;
    markOrder_ = order;
    if (!rebuilding()) applyHeader();
}

void ListView::applyHeader() {
    sizing_ = true;
    // Each width is applied under sizing_; fillWidth raises the flag itself around its own resize.
    for (int col = 0; col < int(widthPx_.size()); ++col)
        applyWidth(col);
    sizing_ = false;
    fillWidth();
    QHeaderView* h = header();
    if (markColumn_ >= 0) {
        h->setSortIndicator(markColumn_, markOrder_);
        h->setSortIndicatorShown(true);
    } else {
        h->setSortIndicatorShown(false);
    }
}

void ListView::applyWidth(int col) {
    QHeaderView* h = header();
    // A column whose section the header does not have yet is skipped.
    if (col >= h->count()) return;
    const int px = widthPx_[col];
    if (px <= 0) {
        h->setSectionHidden(col, true);
        return;
    }
    h->setSectionHidden(col, false);
    h->resizeSection(col, shownWidth(col));
}

int ListView::shownWidth(int col) const {
    const int px = widthPx_[col];
    // Columns outside spread_, and hidden ones, keep their own width. A spread column also gets a
    // share of the spare viewport width in proportion to its own: with widths 100, 200 and 100,
    // spread {0, 1} and a viewport of 600, spare is 200, so column 0 shows 100+200*100/300=166 and
    // column 1 shows 200+200*200/300=333. growing is at least px here, so it is never 0.
    if (px <= 0 || std::find(spread_.begin(), spread_.end(), col) == spread_.end()) return px;
    qint64 given = 0, growing = 0;
    for (int w : widthPx_)
        given += std::max(w, 0);
    for (int c : spread_)
        if (c >= 0 && c < int(widthPx_.size())) growing += std::max(widthPx_[c], 0);
    const qint64 spare = viewport()->width() - given;
    return spare > 0 ? px + int(spare * px / growing) : px;
}

void ListView::sectionResized(int col, int newSize) {
    // Only the user's drags count: the header also resizes when the rows are reset and when the list fills its width.
    if (sizing_ || rebuilding() || col < 0 || col >= int(widthPx_.size()) || widthPx_[col] <= 0 || newSize <= 0) return;
    // The first drag keeps what the user saw: the other columns as they were drawn.
    if (widthsSpread()) {
        // Each column's drawn width, spread share included, becomes its given width.
        std::vector<int> shown(widthPx_.size());
        for (size_t c = 0; c < widthPx_.size(); ++c)
            shown[c] = shownWidth(int(c));
        widthPx_ = std::move(shown);
        spread_.clear();
    }
    widthPx_[col] = newSize;
    fillWidth();
}

int ListView::lastVisibleColumn() const {
    for (int col = int(widthPx_.size()) - 1; col >= 0; --col)
        if (widthPx_[col] > 0) return col;
    return -1;
}

void ListView::fillWidth() {
    // The last column with a width above 0 grows to fill the viewport but never narrows below its
    // shown width. For example, with a viewport of 500 and the other visible sections at 300, a
    // last column of 150 becomes 200; with the others at 400 it stays 150 and the list scrolls.
    const int last = lastVisibleColumn();
    QHeaderView* h = header();
    if (last < 0 || last >= h->count()) return;
    int others = 0;
    for (int col = 0; col < last; ++col)
        if (!h->isSectionHidden(col)) others += h->sectionSize(col);
    const int px = std::max(shownWidth(last), viewport()->width() - others);
    // Resizing to the same size is skipped, which saves a sectionResized call that would be
    // ignored anyway.
    if (h->sectionSize(last) == px) return;
    sizing_ = true;
    h->resizeSection(last, px);
    sizing_ = false;
}

void ListView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    if (rebuilding()) return;
    // Spread widths depend on the viewport's width, so all of them are worked out again; otherwise
    // only the last column needs to follow it.
    if (widthsSpread())
        applyHeader();
    else
        fillWidth();
}

bool ListView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QTreeView::viewportEvent(event);
    // A cell cut short shows its text whole (as far as any cell shows text) when the pointer rests on it.
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    QString tip;
    if (index.isValid()) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QRect cell = visualRect(index);
        // A cell counts as cut short when the width the delegate wants for it is larger than the
        // cell's rectangle.
        if (itemDelegateForIndex(index)->sizeHint(option, index).width() > cell.width())
            tip = index.data(Qt::DisplayRole).toString();
    }
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal), viewport(),
                           visualRect(index));
    // The tooltip event is consumed even when no tip is shown, so QTreeView never shows a tip of
    // its own here.
    return true;
}

void ListView::keyPressEvent(QKeyEvent* event) {
    // These keys are taken from QTreeView completely and only reported to listeners.
    switch (event->key()) {
    case Qt::Key_Insert:
        emit keyInsert();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit keyEnter();
        return;
    case Qt::Key_Delete:
        emit keyDelete();
        return;
    default:
        break;
    }
    const QString typed = event->text();
    const bool printable =
        !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); });
    // Shift alone does not block typing, so capital letters are reported too; Ctrl, Alt or Meta
    // leave the key to QTreeView.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // With check boxes the space bar ticks the current row, as in any list with check boxes.
    const bool tick = checkBoxes() && event->key() == Qt::Key_Space;
    // Typed characters go to listeners in place of QTreeView's own keyboard search.
    if (printable && !command && !tick) {
        emit typedText(typed);
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ListView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    // Releases outside the viewport, such as on the header or a scroll bar, are not reported.
    if (event->button() == Qt::LeftButton && viewport()->rect().contains(event->position().toPoint()))
        emit listClicked();
}

void ListView::focusOutEvent(QFocusEvent* event) {
    QTreeView::focusOutEvent(event);
    // Losing focus because the window was deactivated or a popup opened does not count as the list
    // losing focus.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) emit focusLost();
}

void ListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QTreeView::drawRow(painter, option, index);
    if (!grid_) return;
    // The colour a table view would draw its grid in, so the lines match the style.
    const QColor color = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const QHeaderView* h = header();
    const int top = option.rect.top(), bottom = option.rect.bottom();
    int left = INT_MAX, right = INT_MIN;
    // Lines one pixel wide as rectangles filled: the same pixels, without a pen's stroking for each.
    for (int visual = 0; visual < h->count(); ++visual) {
        const int col = h->logicalIndex(visual);
        if (h->isSectionHidden(col)) continue;
        const int x = h->sectionViewportPosition(col);
        const int edge = x + h->sectionSize(col) - 1;
        painter->fillRect(QRect(edge, top, 1, bottom - top + 1), color);
        left = std::min(left, x);
        right = std::max(right, edge);
    }
    // left stays above right only when every section is hidden; otherwise the row's bottom line
    // runs from the leftmost section to the rightmost edge.
    if (left <= right) painter->fillRect(QRect(left, bottom, right - left + 1, 1), color);
}
