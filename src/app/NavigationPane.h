#pragma once
// The white pane at the left of the main window: six section entries, icons and labels, with a highlight behind
// the current one. Entries are placed in twips; their left edges are centred by the window's layout.

#include "app/Layout.h"

#include <QWidget>
#include <array>

class QLabel;

class NavigationPane : public QWidget {
    Q_OBJECT
public:
    explicit NavigationPane(QWidget* parent = nullptr);

    // Sections in the pane's order of the entries: Главная, Товары, Приход, Расход, Поставщики, Покупатели.
    static const std::array<QString, 6>& sectionNames();
    // Moves the highlight to the entry of section (a name of the section model, "Kamora" for home).
    void highlight(const QString& section);
    QRect highlightRect() const; // pixels, for tests
    QString hovered() const { return hovered_; }
    void clearHover() { setHovered(QString()); }
    QLabel* label(int i) const { return labels_[i]; }
    QLabel* icon(int i) const { return icons_[i]; }
    // Label widths in twips, top to bottom, for the layout to centre them.
    std::vector<double> labelWidths() const;
    // Places the entries where the window's layout centred them.
    void arrange(const NavigationLayout& layout);

signals:
    void sectionRequested(const QString& section);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(const QString& section);

    std::array<QLabel*, 6> labels_{};
    std::array<QLabel*, 6> icons_{}; // none for home
    std::array<QWidget*, 3> bars_{};
    double highlightTop_ = 90, highlightHeight_ = 285;
    double highlightLeft_ = 0, highlightWidth_ = 0;
    QString hovered_;
};
