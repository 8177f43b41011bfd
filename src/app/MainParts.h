#pragma once
// Small pieces of the main window: the header bar over the work area and the two splitter strips.

#include <QColor>
#include <QIcon>
#include <QWidget>

class QLabel;

// The orange of the program's title bands and the band itself: "Kamora" in white on orange across a white panel.
inline const QColor bandColour(0xEA, 0x9E, 0x00);
QLabel* titleBand(QWidget* panel, const QString& objectName);

// Grey band across the top with the current section's icon and name.
class HeaderBar : public QWidget {
    Q_OBJECT
public:
    explicit HeaderBar(QWidget* parent = nullptr);
    void set(const QString& text, const QIcon& icon);
    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QIcon icon_;
};

// A strip the user drags; it reports the pointer's position along its axis within the strip.
class SplitterStrip : public QWidget {
    Q_OBJECT
public:
    SplitterStrip(Qt::Orientation orientation, QWidget* parent = nullptr);

signals:
    void pressed(int pixels);
    void moved(int pixels);
    void released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Qt::Orientation orientation_;
};
