#pragma once
// Draws a list's cells as the style's own item delegate does, but lays out the text of a cell once: a list repainted
// after a refresh, a scroll back or a change of the selection shows mostly texts it has drawn before, and laying
// them out again (shaping) was most of the time a list took to paint.

#include <QFont>
#include <QHash>
#include <QPair>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <vector>

class CellPainter final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The texts laid out in one font, and the shortened forms of texts too long for their cells.
    struct Laid {
        QFont font;
        QHash<QString, QStaticText> texts;
        QHash<QPair<QString, int>, QString> cut;
    };
    Laid& laidIn(const QFont& font) const;
    const QStaticText& laidOut(Laid& laid, const QString& text) const;

    mutable std::vector<Laid> fonts_;

    // Where the style puts a cell's icon and text, relative to the cell, for cells of one size and make-up: the style
    // works it out by measuring the cell's text, which is what this painter saves.
    struct Placing {
        QSize size, decorationSize;
        int decorationPosition, decorationAlignment, displayAlignment;
        QRect icon, text;
    };
    const Placing& placingOf(const QStyleOptionViewItem& o, const QStyle* style) const;
    mutable std::vector<Placing> placings_;
};
