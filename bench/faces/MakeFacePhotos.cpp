// Makes portraits with a real face for the face benchmarks: the test portrait at other
// sizes and places on a studio backdrop with sensor-like noise, named
// Firstname_Lastname.jpg; with --tagged every third is stored turned with an EXIF
// orientation tag (6 or 8), as cameras store vertical shots.
//
//   bench_faces_photos OUTDIR [--count N] [--size WxH] [--seed S] [--tagged]
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <cstdint>
#include <cstdio>

#include "FaceFixtures.h"

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_faces_photos OUTDIR [--count N] [--size WxH] [--seed S] [--tagged]\n");
        return 2;
    }
    int count = 25;
    QSize size(1600, 2400);
    uint64_t seed = 1;
    bool tagged = false;
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--count") && i + 1 < args.size())
            count = args[++i].toInt();
        else if (args[i] == QLatin1String("--size") && i + 1 < args.size()) {
            const QStringList wh = args[++i].split(QLatin1Char('x'));
            size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        } else if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
            seed = args[++i].toULongLong();
        else if (args[i] == QLatin1String("--tagged"))
            tagged = true;
    }
    if (KvFaces::Portrait().isNull()) {
        std::fprintf(stderr, "the test portrait is missing: run scripts/setup.sh\n");
        return 1;
    }
    const char *const first[] = {"Anna", "Ben", "Clara", "David", "Emma", "Felix", "Greta", "Hugo", "Ida", "Jonas"};
    const char *const last[] = {"Adler", "Becker", "Costa", "Dietrich", "Evans", "Fischer", "Garcia", "Hansen"};
    QDir().mkpath(args[1]);
    uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    const auto next = [&] {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    };
    const auto uniform = [&] { return double(next() >> 11) / double(1ull << 53); };
    for (int n = 0; n < count; ++n) {
        // The head (151 portrait pixels at scale 1) 22 to 34 % of the height, with room
        // around it as a photographer leaves it.
        const double scale = size.height() * (0.22 + 0.12 * uniform()) / 151;
        const double eyeX = size.width() * (0.38 + 0.24 * uniform());
        const double eyeY = size.height() * (0.30 + 0.12 * uniform());
        QImage photo = KvFaces::PortraitPhoto(size, scale,
                                              {eyeX - KvFaces::PortraitFaceCentreX * scale,
                                               eyeY - KvFaces::PortraitEyeLineY * scale});
        for (int y = 0; y < photo.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x) {
                const int d = int(next() & 15) - 8;
                const QRgb c = line[x];
                line[x] = qRgb(qBound(0, qRed(c) + d, 255), qBound(0, qGreen(c) + d, 255), qBound(0, qBlue(c) + d, 255));
            }
        }
        const int exif = tagged && n % 3 == 1 ? (n % 2 ? 6 : 8) : 1;
        QByteArray bytes = KvFaces::Jpeg(KvFaces::StoredFor(photo, exif));
        if (exif != 1)
            bytes = KvFaces::WithOrientation(bytes, exif);
        const QString name = QStringLiteral("%1_%2%3.jpg")
                                 .arg(QLatin1String(first[n % 10]), QLatin1String(last[(n / 10 + n) % 8]))
                                 .arg(n / 10 ? QString::number(n / 10) : QString());
        QFile file(QDir(args[1]).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
