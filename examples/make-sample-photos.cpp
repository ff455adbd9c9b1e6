// Makes synthetic portrait photos named Firstname_Lastname.jpg: a studio backdrop,
// shoulders, a face and hair, each person in other colours. Small by default; with
// --camera they are 4000 x 6000 JPEGs at quality 90 with sensor-like noise, so that
// they weigh what camera files weigh.
//
//   make-sample-photos OUTDIR [--count N] [--camera] [--size WxH] [--quality Q] [--seed S]
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <QTextStream>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// 40 names; photo i takes name i, so their count is the upper limit for --count and no first name
// repeats.
const char *const CFirstNames[] = {"Anna",  "Ben",   "Clara", "David", "Emma",  "Felix", "Greta", "Hugo",
                                   "Ida",   "Jonas", "Kira",  "Leon",  "Mia",   "Noah",  "Olivia", "Paul",
                                   "Quinn", "Rosa",  "Samuel", "Tara", "Umar",  "Vera",  "William", "Xenia",
                                   "Yusuf", "Zoe",   "Amir",  "Bella", "Carlos", "Dana", "Elias", "Fiona",
                                   "Gabriel", "Hanna", "Isaac", "Julia", "Karim", "Lena", "Mateo", "Nora"};
// 26 names, chosen by (i * 7 + seed) mod 26, so the same seed always pairs the same names.
const char *const CLastNames[] = {"Adler",  "Becker", "Costa",  "Dietrich", "Evans", "Fischer", "Garcia",
                                  "Hansen", "Ivanova", "Jensen", "Keller",  "Lopez", "Meyer",   "Nowak",
                                  "Okafor", "Petrov", "Quinto", "Richter", "Schmidt", "Tanaka", "Ueda",
                                  "Vogel",  "Weber",  "Xu",     "Young",   "Zimmermann"};

// xorshift64*: fast and reproducible for a given seed.
struct TRandom
{
    uint64_t State;
    // The seed is multiplied by an odd constant and 1 is added, so seed 0 starts at state 1 and
    // neighbouring seeds start far apart.
    explicit TRandom(uint64_t ASeed) : State(ASeed * 0x9E3779B97F4A7C15ull + 1) {}
    // Three xor-shifts advance the state; the multiply scrambles only the returned value, not the
    // stored state.
    uint64_t Next()
    {
        State ^= State >> 12;
        State ^= State << 25;
        State ^= State >> 27;
        return State * 0x2545F4914F6CDD1Dull;
    }
    // The top 53 bits divided by 2^53 give a value in [0, 1) that never reaches 1.
    double Uniform() { return double(Next() >> 11) / double(1ull << 53); }
    // Both ends are included because Uniform stays below 1: Range(0, 5) with 0.99 gives 0 +
    // int(5.94) = 5, never 6.
    int Range(int AFrom, int ATo) { return AFrom + int(Uniform() * (ATo - AFrom + 1)); }
};

// Per-channel linear blend: T 0 gives A, T 1 gives B, T 0.5 the midpoint; the alpha of A and B
// plays no part.
QColor Mix(const QColor &A, const QColor &B, double T)
{
    return QColor::fromRgbF(float(A.redF() + (B.redF() - A.redF()) * T), float(A.greenF() + (B.greenF() - A.greenF()) * T),
                            float(A.blueF() + (B.blueF() - A.blueF()) * T));
}

// Every coordinate is a fraction of w and h, so one drawing fits any size; shapes are painted back
// to front, and the random draws happen in a fixed order so a seed gives the same people.
void DrawPortrait(QImage &AImage, TRandom &ARandom)
{
    const double w = AImage.width(), h = AImage.height();
    QPainter p(&AImage);
    p.setRenderHint(QPainter::Antialiasing, true);

    // Any hue, with saturation 30..110 and value 120..200, so backdrops stay muted and mid-bright.
    const QColor backdrop = QColor::fromHsv(ARandom.Range(0, 359), ARandom.Range(30, 110), ARandom.Range(120, 200));
    // Centred near head height with radius 0.8 h, so the lighter middle sits behind the face and
    // the corners darken.
    QRadialGradient back(QPointF(w * 0.5, h * 0.35), h * 0.8);
    back.setColorAt(0, backdrop.lighter(135));
    back.setColorAt(1, backdrop.darker(160));
    p.fillRect(AImage.rect(), back);

    const QColor skins[] = {QColor(255, 219, 172), QColor(241, 194, 125), QColor(224, 172, 105),
                            QColor(198, 134, 66), QColor(141, 85, 36), QColor(92, 58, 33)};
    // Range(0, 5) covers all six entries of each table, both ends included.
    const QColor skin = skins[ARandom.Range(0, 5)];
    const QColor hairs[] = {QColor(35, 25, 20), QColor(90, 56, 37), QColor(180, 140, 80), QColor(200, 170, 120),
                            QColor(120, 40, 20), QColor(60, 60, 60)};
    const QColor hair = hairs[ARandom.Range(0, 5)];
    const QColor shirt = QColor::fromHsv(ARandom.Range(0, 359), ARandom.Range(80, 220), ARandom.Range(60, 220));

    // Shoulders and shirt.
    QPainterPath body;
    // Runs from the bottom-left corner up to a shoulder line at 0.68 h and back down to the
    // bottom-right, closing along the bottom edge.
    body.moveTo(w * 0.02, h);
    body.cubicTo(w * 0.05, h * 0.72, w * 0.25, h * 0.68, w * 0.5, h * 0.68);
    body.cubicTo(w * 0.75, h * 0.68, w * 0.95, h * 0.72, w * 0.98, h);
    body.closeSubpath();
    QLinearGradient shirtShade(0, h * 0.68, 0, h);
    shirtShade.setColorAt(0, shirt.lighter(115));
    shirtShade.setColorAt(1, shirt.darker(140));
    p.fillPath(body, shirtShade);

    // Long hair, for some, falls behind the head.
    p.setPen(Qt::NoPen);
    // Painted before the neck and head so they cover it and the hair shows only around them.
    if (ARandom.Uniform() < 0.5)
        p.fillPath([&] {
            // Built inside a lambda that is called at once, so the path exists only for this fill.
            QPainterPath back;
            back.addRoundedRect(QRectF(w * 0.25, h * 0.16, w * 0.50, h * 0.40), w * 0.12, w * 0.12);
            return back;
        }(), hair);

    // Neck, head, ears.
    p.setBrush(skin.darker(112));
    // The neck reaches 0.52 h to 0.70 h, under the head ellipse and the shirt top at 0.68 h, so no
    // gap shows.
    p.drawRect(QRectF(w * 0.42, h * 0.52, w * 0.16, h * 0.18));
    QRadialGradient face(QPointF(w * 0.45, h * 0.36), w * 0.35);
    face.setColorAt(0, skin.lighter(110));
    face.setColorAt(1, skin.darker(115));
    p.setBrush(face);
    // The head spans 0.18 h to 0.58 h; the ears at 0.34 h are drawn after it so they overlap its
    // sides.
    p.drawEllipse(QRectF(w * 0.29, h * 0.18, w * 0.42, h * 0.40));
    p.setBrush(skin.darker(108));
    p.drawEllipse(QRectF(w * 0.25, h * 0.34, w * 0.07, h * 0.08));
    p.drawEllipse(QRectF(w * 0.68, h * 0.34, w * 0.07, h * 0.08));

    // A cap of hair over the top of the head.
    QPainterPath cap;
    cap.addEllipse(QRectF(w * 0.27, h * 0.13, w * 0.46, h * 0.21));
    QPainterPath forehead;
    forehead.addEllipse(QRectF(w * 0.30, h * 0.23, w * 0.40, h * 0.36));
    // The cap ellipse minus the forehead ellipse leaves a crescent, cap from 0.13 h and forehead
    // from 0.23 h, so hair covers only the crown.
    p.fillPath(cap.subtracted(forehead), hair);

    // Eyes, brows, nose and a smile.
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(w * 0.37, h * 0.355, w * 0.08, h * 0.03));
    p.drawEllipse(QRectF(w * 0.55, h * 0.355, w * 0.08, h * 0.03));
    // Hue from 90 to 230 with fixed saturation and value, so irises vary in colour but not in
    // darkness.
    const QColor iris = QColor::fromHsv(ARandom.Range(90, 230), 120, 90);
    p.setBrush(iris);
    p.drawEllipse(QRectF(w * 0.395, h * 0.357, w * 0.03, h * 0.026));
    p.drawEllipse(QRectF(w * 0.575, h * 0.357, w * 0.03, h * 0.026));
    QPen line(hair.darker(120), w * 0.012, Qt::SolidLine, Qt::RoundCap);
    p.setPen(line);
    p.drawLine(QPointF(w * 0.36, h * 0.335), QPointF(w * 0.45, h * 0.33));
    p.drawLine(QPointF(w * 0.55, h * 0.33), QPointF(w * 0.64, h * 0.335));
    p.setPen(QPen(skin.darker(135), w * 0.01, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w * 0.5, h * 0.39), QPointF(w * 0.48, h * 0.44));
    p.setPen(QPen(QColor(170, 60, 60), w * 0.012, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: the arc starts at 200 degrees and spans 140, ending at
    // 340, the lower part of the ellipse, a smile.
    p.drawArc(QRectF(w * 0.42, h * 0.42, w * 0.16, h * 0.07), 200 * 16, 140 * 16);
}

// Sensor-like noise: a grain shared by the channels plus a little colour noise, roughly
// Gaussian (sum of uniforms), strength ASigma in levels.
void AddNoise(QImage &AImage, TRandom &ARandom, double ASigma)
{
    // Zero or negative strength leaves the image unchanged and draws no random numbers.
    if (ASigma <= 0)
        return;
    // Splits one 64-bit draw into four 16-bit fields, so each Gaussian costs one Next call.
    auto gauss = [&ARandom]() {
        const uint64_t r = ARandom.Next();
        // Four 16-bit uniforms summed: mean 2, variance 4/12.
        const double s = double(r & 0xFFFF) + double((r >> 16) & 0xFFFF) + double((r >> 32) & 0xFFFF) +
                         double(r >> 48);
        // Centring and multiplying by the square root of 3 gives unit variance; four fields of
        // 0x8000 give s / 65536 = 2 and so 0.
        return (s / 65536.0 - 2.0) * 1.7320508;
    };
    for (int y = 0; y < AImage.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(AImage.scanLine(y));
        for (int x = 0; x < AImage.width(); ++x) {
            // The grain is added equally to all three channels; each channel adds its own part at
            // 0.35 of the strength, about 3 levels with --camera's sigma 9.
            const double grain = gauss() * ASigma;
            const QRgb c = line[x];
            // int truncates toward zero before the clamp keeps each channel within 0..255.
            const int r = std::clamp(int(qRed(c) + grain + gauss() * ASigma * 0.35), 0, 255);
            const int g = std::clamp(int(qGreen(c) + grain + gauss() * ASigma * 0.35), 0, 255);
            const int b = std::clamp(int(qBlue(c) + grain + gauss() * ASigma * 0.35), 0, 255);
            // qRgb writes alpha 255, matching the RGB32 image this is called on.
            line[x] = qRgb(r, g, b);
        }
    }
}

// Returns 2 so that main can return it directly as the exit code.
int Usage()
{
    std::fputs("Usage: make-sample-photos OUTDIR [--count N] [--camera] [--size WxH] [--quality Q] [--seed S]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless one is set, so the tool runs without a display; the
    // QGuiApplication exists before any painting.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    // Removes the program name, so every remaining argument is an option, its value, or OUTDIR.
    args.removeFirst();
    QString outDir;
    int count = 12, quality = 90;
    QSize size(400, 600);
    double sigma = 3;
    uint64_t seed = 1;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // An option at the end with no value fails its branch and reaches the '-' test below,
        // which prints usage.
        const bool hasValue = i + 1 < args.size();
        // Options apply in order: a later --size overrides the camera size, but the noise strength
        // stays 9.
        if (a == QLatin1String("--camera")) {
            size = QSize(4000, 6000);
            sigma = 9;
        } else if (a == QLatin1String("--count") && hasValue) {
            count = args.at(++i).toInt();
        } else if (a == QLatin1String("--quality") && hasValue) {
            quality = args.at(++i).toInt();
        } else if (a == QLatin1String("--seed") && hasValue) {
            seed = args.at(++i).toULongLong();
        } else if (a == QLatin1String("--size") && hasValue) {
            const QStringList wh = args.at(++i).split(u'x');
            // Anything but exactly two parts gives an empty size, which the check after the loop
            // rejects.
            size = wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
        } else if (a.startsWith(u'-') || !outDir.isEmpty()) {
            return Usage();
        } else {
            outDir = a;
        }
    }
    const int maxCount = int(std::size(CFirstNames));
    // count is limited to the 40 first names; an empty size or a quality outside 0..100 is also
    // refused.
    if (outDir.isEmpty() || count < 1 || count > maxCount || size.isEmpty() || quality < 0 || quality > 100)
        return Usage();
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "make-sample-photos: cannot create %s\n", qPrintable(outDir));
        return 1;
    }
    // One generator serves every photo in turn, so photo i depends on all photos before it; the
    // same seed and count give the same files.
    TRandom random(seed);
    for (int i = 0; i < count; ++i) {
        // With seed 1 and i = 2: (14 + 1) mod 26 = 15, so the file is Clara_Petrov.jpg.
        const QString name = QStringLiteral("%1_%2.jpg")
                                 .arg(QLatin1String(CFirstNames[i]),
                                      QLatin1String(CLastNames[(i * 7 + int(seed)) % int(std::size(CLastNames))]));
        // A 32-bit format is needed because AddNoise reads each scan line as QRgb values.
        QImage image(size, QImage::Format_RGB32);
        DrawPortrait(image, random);
        AddNoise(image, random, sigma);
        // The format is named explicitly, so the writer does not depend on the file suffix.
        QImageWriter writer(QDir(outDir).filePath(name), "jpeg");
        writer.setQuality(quality);
        // Stops at the first failed write; photos already written stay in OUTDIR.
        if (!writer.write(image)) {
            std::fprintf(stderr, "make-sample-photos: %s: %s\n", qPrintable(name), qPrintable(writer.errorString()));
            return 1;
        }
    }
    QTextStream(stdout) << "Wrote " << count << " photos of " << size.width() << " x " << size.height() << " to "
                        << outDir << '\n';
    return 0;
}
