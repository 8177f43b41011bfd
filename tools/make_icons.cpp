// Draws the program's icon at the sizes of the desktop's icon theme: make_icons ICON.svg OUTPUT_DIR writes
// OUTPUT_DIR/<N>x<N>/apps/<icon name>.png for each size.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    // Chooses Qt's offscreen platform before the application object is built, so the tool can draw
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icons ICON.svg OUTPUT_DIR\n");
        return 2;
    }
    const QString svg = QString::fromLocal8Bit(argv[1]);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "make_icons: %s is no SVG image\n", argv[1]);
        return 1;
    }
    // The PNG name keeps everything before the SVG's last dot: "app.icon.svg" becomes
    // "app.icon.png".
    const QString name = QFileInfo(svg).completeBaseName() + QStringLiteral(".png");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // The fresh image is cleared to transparent first, so areas the SVG does not paint stay
        // see-through.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // With no target rectangle the whole SVG is scaled to fill the image's size.
        renderer.render(&painter);
        painter.end();
        // The first size that fails stops the run with exit code 1; sizes already written stay on
        // disk.
        if (!QDir().mkpath(dir) || !image.save(dir + QLatin1Char('/') + name)) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
