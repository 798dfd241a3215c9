// Checks window pictures: picture_check WIDTH HEIGHT COLOUR FILE...
// Each picture must have the size, carry many colours (text and artwork, not a blank
// window) and show COLOUR (#rrggbb, the scheme's background) on at least a twentieth of it.
#include <QColor>
#include <QGuiApplication>
#include <QHash>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: picture_check WIDTH HEIGHT BACKGROUND FILE...\n");
        return 2;
    }
    const QSize size(QByteArray(argv[1]).toInt(), QByteArray(argv[2]).toInt());
    const QRgb background = QColor(QString::fromLatin1(argv[3])).rgb();
    if (size.isEmpty() || !QColor::isValidColorName(QString::fromLatin1(argv[3]))) {
        std::fprintf(stderr, "picture_check: bad size or colour\n");
        return 2;
    }
    int failures = 0;
    for (int i = 4; i < argc; ++i) {
        const QImage image = QImage(QString::fromLocal8Bit(argv[i])).convertToFormat(QImage::Format_RGB32);
        QHash<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                ++counts[line[x]];
        }
        const double share = double(counts.value(background)) / qMax(1, image.width() * image.height());
        const bool ok = image.size() == size && counts.size() >= 64 && share >= 0.05;
        std::printf("%s %s: %dx%d, %lld colours, %.0f %% %s\n", ok ? "ok  " : "FAIL", argv[i], image.width(),
                    image.height(), static_cast<long long>(counts.size()), share * 100, argv[3]);
        failures += ok ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
