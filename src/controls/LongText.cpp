#include "controls/LongText.h"

#include <QAbstractItemView>
#include <QComboBox>

void LongText::keepWidth(QComboBox* box, int characters) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(characters);
    // The drop-down list is the width of the box too: its entries are cut at the end, each whole in its tooltip.
    box->view()->setTextElideMode(Qt::ElideRight);
    const auto tips = [box](int from, int to) {
        for (int i = from; i <= to; ++i)
            box->setItemData(i, box->itemText(i), Qt::ToolTipRole);
    };
    tips(0, box->count() - 1);
    QObject::connect(box->model(), &QAbstractItemModel::rowsInserted, box,
                     [tips](const QModelIndex&, int from, int to) { tips(from, to); });
    const auto follow = [box](const QString& text) { box->setToolTip(text); };
    QObject::connect(box, &QComboBox::currentTextChanged, box, follow);
    if (box->isEditable()) QObject::connect(box, &QComboBox::editTextChanged, box, follow);
    follow(box->currentText());
}
