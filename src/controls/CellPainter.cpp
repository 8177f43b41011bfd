/*
 * Draws plain list cells itself and passes every other cell to the base delegate. For a plain cell
 * it draws the style's background panel, then the icon where the style would put it, then the text
 * from a QStaticText already laid out in the cell's font. Three mutable caches let paint stay
 * const: the fonts with their laid-out and shortened texts, and the icon and text places for each
 * cell size and make-up. Each cache is cleared whole when it reaches its limit.
 */
#include "controls/CellPainter.h"

#include <QApplication>
#include <QPainter>

namespace {

// Enough for the cells of several screens of a wide list; past it the texts are laid out afresh.
constexpr qsizetype keptTexts = 4096;
// Group rows are bold: a list draws in one or two fonts.
constexpr std::size_t keptFonts = 4;

// Cells of sizes and make-ups enough for the columns of a few lists.
constexpr std::size_t keptPlacings = 64;

// A cell the quick way can draw as the style does: one line of text, maybe after an icon, and no focus frame.
bool plainCell(const QStyleOptionViewItem& o) {
    constexpr auto others = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::WrapText;
    return !(o.features & others) && !(o.state & (QStyle::State_HasFocus | QStyle::State_Editing)) &&
           o.direction == Qt::LeftToRight && !o.text.contains(QChar::LineSeparator) &&
           !o.text.contains(QLatin1Char('\n'));
}

} // namespace

CellPainter::Laid& CellPainter::laidIn(const QFont& font) const {
    for (Laid& laid : fonts_)
        if (laid.font == font) return laid;
    // A fifth font drops every kept font and its texts, and laying out starts afresh.
    if (fonts_.size() >= keptFonts) fonts_.clear();
    fonts_.push_back(Laid{font, {}, {}});
    return fonts_.back();
}

const QStaticText& CellPainter::laidOut(Laid& laid, const QString& text) const {
    auto found = laid.texts.constFind(text);
    if (found != laid.texts.cend()) return *found;
    // The shortened texts go with the laid-out ones, so the limit bounds both maps.
    if (laid.texts.size() >= keptTexts) {
        laid.texts.clear();
        laid.cut.clear();
    }
    QStaticText shaped(text);
    shaped.setTextFormat(Qt::PlainText);
    // Laying out now, in the font this entry is kept under, is what lets drawStaticText skip
    // shaping later; paint sets the same font before drawing.
    shaped.prepare(QTransform(), laid.font);
    // The reference points into the hash and is good only until the next insertion into
    // laid.texts.
    return *laid.texts.insert(text, shaped);
}

const CellPainter::Placing& CellPainter::placingOf(const QStyleOptionViewItem& o, const QStyle* style) const {
    // The cell's position is left out of the match: the kept rects are relative to its top-left.
    for (const Placing& p : placings_)
        if (p.size == o.rect.size() && p.decorationSize == o.decorationSize &&
            p.decorationPosition == int(o.decorationPosition) && p.decorationAlignment == int(o.decorationAlignment) &&
            p.displayAlignment == int(o.displayAlignment))
            return p;
    if (placings_.size() >= keptPlacings) placings_.clear();
    const QPoint at = o.rect.topLeft();
    // The style's rects are shifted to the cell's origin so one entry serves every cell of that
    // size; paint shifts them back.
    placings_.push_back({o.rect.size(), o.decorationSize, int(o.decorationPosition), int(o.decorationAlignment),
                         int(o.displayAlignment),
                         style->subElementRect(QStyle::SE_ItemViewItemDecoration, &o, o.widget).translated(-at),
                         style->subElementRect(QStyle::SE_ItemViewItemText, &o, o.widget).translated(-at)});
    return placings_.back();
}

void CellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem o = option;
    // Only the copy is filled from the model; the base paint gets the untouched option because it
    // fills its own.
    initStyleOption(&o, index);
    if (!plainCell(o)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = o.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The panel goes first so the selection and hover colours lie under the icon and text.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &o, painter, widget);
    QRect cell = o.rect;
    if (o.features & QStyleOptionViewItem::HasDecoration) {
        const Placing& placing = placingOf(o, style);
        QIcon::Mode mode = QIcon::Normal;
        if (!(o.state & QStyle::State_Enabled))
            mode = QIcon::Disabled;
        else if (o.state & QStyle::State_Selected)
            mode = QIcon::Selected;
        // An icon taller than the row is cut to it, as the style cuts it.
        painter->save();
        painter->setClipRect(o.rect);
        o.icon.paint(painter, placing.icon.translated(o.rect.topLeft()), o.decorationAlignment, mode,
                     o.state & QStyle::State_Open ? QIcon::On : QIcon::Off);
        painter->restore();
        // The text then has only the room the style leaves beside the icon.
        cell = placing.text.translated(o.rect.topLeft());
    }
    if (o.text.isEmpty()) return;

    // The pen, margins and placing the style's item view drawing uses.
    QPalette::ColorGroup group = o.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    // An enabled cell in a window that is not active uses the Inactive colours, as the style does.
    if (group == QPalette::Normal && !(o.state & QStyle::State_Active)) group = QPalette::Inactive;
    // With a focus frame margin of 2 the margin is 3, so a cell 100 wide leaves 94 for text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect room = cell.adjusted(margin, 0, -margin, 0);
    if (room.width() <= 0) return;

    Laid& laid = laidIn(o.font);
    const QStaticText* text = &laidOut(laid, o.text);
    if (text->size().width() > room.width()) {
        // The key includes the width: the same text in columns 80 and 120 wide is shortened and
        // kept separately.
        const QPair<QString, int> key(o.text, room.width());
        auto cut = laid.cut.constFind(key);
        if (cut == laid.cut.cend())
            cut = laid.cut.insert(key, QFontMetrics(o.font).elidedText(o.text, o.textElideMode, room.width()));
        // The shortened text is laid out and kept like any other text.
        text = &laidOut(laid, *cut);
    }
    const QSizeF size = text->size();
    const Qt::Alignment align = QStyle::visualAlignment(o.direction, o.displayAlignment);
    qreal x = room.left();
    // With room from 10, 94 wide, and text 40 wide, right alignment puts x at 64, and centring
    // puts it at 37.
    if (align & Qt::AlignRight)
        x = room.left() + room.width() - size.width();
    else if (align & Qt::AlignHCenter)
        x = room.left() + (room.width() - size.width()) / 2;
    qreal y = room.top();
    if (align & Qt::AlignBottom)
        y = room.top() + room.height() - size.height();
    else if (align & Qt::AlignVCenter)
        y = room.top() + (room.height() - size.height()) / 2;

    painter->save();
    // The clip keeps text taller than the row inside the cell.
    painter->setClipRect(o.rect);
    painter->setFont(o.font);
    painter->setPen(
        o.palette.color(group, o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawStaticText(QPointF(x, y), *text);
    painter->restore();
}
