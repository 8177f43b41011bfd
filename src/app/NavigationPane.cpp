/*
 * Builds the left navigation pane: six underlined captions, five of them with icons, three thin
 * grey separator bars, and a rounded, orange-edged highlight box. Vertical positions come from the
 * fixed twip tables here. Horizontal ones come from the NavigationLayout handed to arrange, so
 * arrange must run before the pieces sit in place. An event filter on every label and icon turns
 * hovering into a blue caption and a left click into sectionRequested with that entry's section
 * name. highlight moves the box to a named section.
 */
#include "app/NavigationPane.h"

#include "app/SectionModel.h"
#include "base/Paths.h"
#include "base/Twips.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// Tops in twips of each entry's icon and label, and of the highlight, in the pane's order.
struct Entry {
    // In twips. The home entry has no icon, so its iconTop is -1 and iconFile is nullptr; the
    // constructor then leaves icons_[0] empty.
    double iconTop, labelTop, highlightTop, highlightHeight;
    const char* iconFile;
};
// Index i names the same section here, in captions and in sectionNames, so the three tables must
// keep one order.
const std::array<Entry, 6> entries = {{{-1, 120, 90, 285, nullptr},
                                       {630, 1110, 570, 885, "products.svg"},
                                       {1710, 2220, 1650, 885, "purchases.svg"},
                                       {2580, 3060, 2520, 885, "sales.svg"},
                                       {3660, 4140, 3600, 885, "counterparties.svg"},
                                       {4560, 5040, 4470, 885, "counterparties.svg"}}};
// The three separators lie between the groups: home and products, products and purchases, sales
// and suppliers.
const std::array<double, 3> barTops = {390, 1470, 3420};
const std::array<const char*, 6> captions = {"Главная", "Товары", "Приход", "Расход", "Поставщики", "Покупатели"};

// Vertical conversion only; horizontal positions go through Twips::toPixelsX.
int px(double twips) {
    return Twips::toPixelsY(twips);
}
} // namespace

// Built once on first call, in the same order as the entries and captions tables.
const std::array<QString, 6>& NavigationPane::sectionNames() {
    static const std::array<QString, 6> names = {sections::root,  sections::products,  sections::purchases,
                                                 sections::sales, sections::suppliers, sections::buyers};
    return names;
}

NavigationPane::NavigationPane(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("NavigationPane"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setMouseTracking(true);

    QFont font = this->font();
    font.setUnderline(true);
    for (int i = 0; i < 6; ++i) {
        labels_[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        labels_[i]->setObjectName(QStringLiteral("navLabel%1").arg(i));
        labels_[i]->setFont(font);
        labels_[i]->setCursor(Qt::PointingHandCursor);
        labels_[i]->setStyleSheet(QStringLiteral("color:black; background:transparent;"));
        labels_[i]->adjustSize();
        labels_[i]->installEventFilter(this);
        labels_[i]->setMouseTracking(true);
        if (entries[i].iconFile) {
            icons_[i] = new QLabel(this);
            icons_[i]->setObjectName(QStringLiteral("navIcon%1").arg(i));
            // The icon's side is 480 twips converted on the vertical scale and used for both width
            // and height, so icons stay square.
            const int side = px(480);
            icons_[i]->setPixmap(
                QIcon(Paths::programFile(QStringLiteral("icons/") + QLatin1String(entries[i].iconFile)))
                    .pixmap(side, side));
            icons_[i]->setFixedSize(side, side);
            icons_[i]->setAlignment(Qt::AlignCenter);
            icons_[i]->setCursor(Qt::PointingHandCursor);
            icons_[i]->installEventFilter(this);
            icons_[i]->setMouseTracking(true);
        }
    }
    for (auto& bar : bars_) {
        bar = new QWidget(this);
        bar->setFixedHeight(1);
        bar->setStyleSheet(QStringLiteral("background:#C8C8C8;"));
    }
}

// Each label's size hint, converted back to twips and returned in label order.
std::vector<double> NavigationPane::labelWidths() const {
    std::vector<double> widths;
    for (QLabel* l : labels_)
        widths.push_back(Twips::fromPixelsX(l->sizeHint().width()));
    return widths;
}

void NavigationPane::arrange(const NavigationLayout& n) {
    auto x = [](double twips) { return Twips::toPixelsX(twips); };
    for (int b = 0; b < 3; ++b)
        bars_[b]->setGeometry(x(n.separatorLeft), px(barTops[b]), std::max(0, x(n.separatorWidth)), 1);
    for (int i = 0; i < 6; ++i) {
        labels_[i]->resize(labels_[i]->sizeHint());
        // A label with no left position in n keeps its old place but still takes its top from the
        // table.
        if (i < int(n.labelLeft.size())) labels_[i]->move(x(n.labelLeft[i]), px(entries[i].labelTop));
        if (icons_[i]) icons_[i]->move(x(n.iconLeft), px(entries[i].iconTop));
    }
    highlightLeft_ = n.highlightLeft;
    highlightWidth_ = n.highlightWidth;
    update();
}

// An unknown section matches no entry, so the box stays where it was, although it is still
// repainted.
void NavigationPane::highlight(const QString& section) {
    const auto& names = sectionNames();
    for (int i = 0; i < 6; ++i)
        if (names[i] == section) {
            highlightTop_ = entries[i].highlightTop;
            highlightHeight_ = entries[i].highlightHeight;
        }
    update();
}

QRect NavigationPane::highlightRect() const {
    return QRect(Twips::toPixelsX(highlightLeft_), px(highlightTop_), std::max(0, Twips::toPixelsX(highlightWidth_)),
                 px(highlightHeight_));
}

void NavigationPane::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the 1-pixel pen falls on pixel centres; a box with no width is not
    // drawn at all.
    const QRectF r = QRectF(highlightRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (r.width() <= 0) return;
    QPainterPath path;
    path.addRoundedRect(r, 6, 6);
    p.fillPath(path, QColor(0xEB, 0xEB, 0xEB));
    p.setPen(QPen(QColor(0xFF, 0x80, 0x00), 1));
    p.drawPath(path);
}

void NavigationPane::setHovered(const QString& section) {
    // Returning early avoids restyling all six labels on every mouse move over the same entry.
    if (hovered_ == section) return;
    hovered_ = section;
    const auto& names = sectionNames();
    for (int i = 0; i < 6; ++i)
        labels_[i]->setStyleSheet(names[i] == section ? QStringLiteral("color:#0000FF; background:transparent;")
                                                      : QStringLiteral("color:black; background:transparent;"));
}

bool NavigationPane::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < 6; ++i) {
        if (watched != labels_[i] && watched != icons_[i]) continue;
        if (event->type() == QEvent::Enter) setHovered(sectionNames()[i]);
        // Consumed, so the move does not reach the pane's background, which clears the colour.
        if (event->type() == QEvent::MouseMove) {
            setHovered(sectionNames()[i]);
            return true;
        }
        // Only a left release is consumed; other buttons and events go on to QWidget::eventFilter.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            emit sectionRequested(sectionNames()[i]);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Only moves over the bare pane reach this handler, because moves over labels and icons are
// consumed, so the hover colour clears as soon as the pointer leaves every entry.
void NavigationPane::mouseMoveEvent(QMouseEvent* event) {
    setHovered(QString());
    QWidget::mouseMoveEvent(event);
}
