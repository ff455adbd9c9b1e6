// Makes sample cut-out persons for team layers and two team layouts that use them.
//
//   make-team-persons OUTDIR [--count N] [--seed S]
//
// OUTDIR/persons/NN_Name.png: a standing player on a transparent background, each of
// another build (height, shoulders, margins), skin, hair and shirt number.
// OUTDIR/team.KvLayout: a 3000 x 2000 page with a title and a team layer of all persons,
// arranged automatically. OUTDIR/team-text.KvLayout: the same persons spelling "TEAM".
// The layouts name the pictures by their absolute paths, so they render from anywhere
// as long as the folder stays where it is.
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QSize>
#include <QStringList>
#include <QTextStream>
#include <cstdint>
#include <cstdio>

namespace {

// Names are taken in turn by main with i % 24, so this count of 24 must stay in step with that
// modulus; the 25th person is Anna again and differs only by the number prefix of the file.
const char *const CNames[] = {"Anna", "Ben",  "Clara", "David", "Emma",  "Felix", "Greta", "Hugo",
                              "Ida",  "Jonas", "Kira", "Leon",  "Mia",   "Noah",  "Olivia", "Paul",
                              "Quinn", "Rosa", "Samuel", "Tara", "Umar",  "Vera",  "Will",  "Xenia"};
// Five tones, picked with Below(5) in DrawPerson; adding a tone means raising that bound too.
const QColor CSkin[] = {QColor(255, 220, 190), QColor(235, 190, 150), QColor(200, 150, 110),
                        QColor(160, 110, 75),  QColor(110, 75, 50)};
const QColor CHair[] = {QColor(40, 30, 25), QColor(110, 70, 35), QColor(220, 190, 110), QColor(150, 60, 30),
                        QColor(20, 20, 20)};

// xorshift64*: reproducible for a given seed.
struct TRandom
{
    uint64_t State;
    // A seed of 0 still starts from State 1, not the all-zero state in which the shifts would only
    // ever return 0.
    explicit TRandom(uint64_t ASeed) : State(ASeed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t Next()
    {
        State ^= State >> 12;
        State ^= State << 25;
        State ^= State >> 27;
        return State * 0x2545F4914F6CDD1Dull;
    }
    // Keeps the top 53 bits and divides by 2^53, which gives a double in [0, 1) where every step
    // is exactly representable.
    double Unit() { return double(Next() >> 11) / double(1ull << 53); }
    // Uniform in [ALow, AHigh); the upper bound itself is never returned, since Unit stays below
    // 1.
    double Range(double ALow, double AHigh) { return ALow + (AHigh - ALow) * Unit(); }
    // Result lies in 0..AN-1; AN must be positive, because 0 would divide by zero.
    int Below(int AN) { return int(Next() % uint64_t(AN)); }
};

// One player, feet on the bottom edge, in a picture with transparent margins.
QImage DrawPerson(TRandom &ARandom, int ANumber, bool ACoach)
{
    // All eight random draws (height, figure share, shoulders, hips, two margins, skin, hair) come
    // before any branch on ACoach, so every person takes exactly eight values from the stream and
    // a coach shifts no later person; reordering these lines changes every picture for a given
    // seed.
    const int H = int(ARandom.Range(880, 1100));
    // Example: H 1000 and a share of 0.97 give F 970, which leaves top = 30 rows of transparent
    // air above the head.
    const double F = H * ARandom.Range(0.96, 0.99); // figure height; the rest is air above
    const double shoulders = F * ARandom.Range(0.24, 0.33);
    const double hips = shoulders * ARandom.Range(0.78, 0.9);
    const double arm = F * 0.065;
    // Example with F 970 and shoulders 291: arm is 63.05, so the figure is 291 + 126.1 + 19.4 =
    // 436.5 wide; the extra 2% of F leaves room for the arms that stand out past the shoulders.
    const double figureWidth = shoulders + 2 * arm + F * 0.02;
    const int marginLeft = int(ARandom.Range(20, 140));
    const int marginRight = int(ARandom.Range(20, 140));
    // Both margins vary independently between 20 and 140, so the figure sits off-centre in its
    // picture by a different amount for each person.
    const int W = int(figureWidth) + marginLeft + marginRight;
    const double cx = marginLeft + figureWidth / 2;
    const double top = H - F;
    // Maps a share of the figure height to a pixel row: Y(0) is top and Y(1) equals H, so anything
    // drawn up to Y(1.0) ends on the bottom edge.
    auto Y = [&](double AShare) { return top + F * AShare; };

    const QColor skin = CSkin[ARandom.Below(5)];
    const QColor hair = CHair[ARandom.Below(5)];
    const QColor shirt = ACoach ? QColor(40, 60, 90) : QColor(200, 30, 45);
    const QColor shorts = ACoach ? QColor(60, 60, 65) : QColor(250, 250, 250);
    const QColor socks = ACoach ? QColor(30, 30, 35) : QColor(200, 30, 45);

    // Filled transparent so the margins and the air above the head stay see-through when the team
    // layer stacks persons.
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);

    // Legs and shoes.
    const double legW = hips * 0.38;
    const double legGap = hips * 0.08;
    for (int side : {-1, 1}) {
        // The left leg ends half the gap left of cx and the right one starts half the gap right of
        // it, so the two mirror each other.
        const double lx = side < 0 ? cx - legGap / 2 - legW : cx + legGap / 2;
        // Upper legs (0.66 to 0.82) take the trouser colour for the coach and bare skin for
        // players.
        p.setBrush(ACoach ? shorts : skin);
        p.drawRect(QRectF(lx, Y(0.66), legW, Y(0.82) - Y(0.66)));
        p.setBrush(socks);
        p.drawRect(QRectF(lx, Y(0.82), legW, Y(0.955) - Y(0.82)));
        p.setBrush(QColor(25, 25, 25));
        const double shoeW = legW * 1.35;
        // Shoes are 1.35 leg widths and grow outward: the left shoe is aligned to its leg's right
        // edge, the right shoe to its leg's left edge. They start at 0.95 and so overlap the
        // socks, which end at 0.955.
        p.drawRoundedRect(QRectF(side < 0 ? lx + legW - shoeW : lx, Y(0.95), shoeW, Y(1.0) - Y(0.95)), 12, 12);
    }
    // Shorts (trousers for the coach).
    p.setBrush(shorts);
    // Player shorts end at 0.67, overlapping the upper legs that start at 0.66, so no gap shows;
    // the coach's reach 0.70.
    p.drawRoundedRect(QRectF(cx - hips / 2, Y(0.53), hips, Y(ACoach ? 0.70 : 0.67) - Y(0.53)), 10, 10);
    // Arms behind the body: sleeve, then skin down to the hand.
    for (int side : {-1, 1}) {
        // Each arm lies 0.85 of its width outside the shoulder line and 0.15 inside, mirrored on
        // both sides; drawing the arms before the body lets the shirt hide that inner strip.
        const double ax = side < 0 ? cx - shoulders / 2 - arm * 0.85 : cx + shoulders / 2 - arm * 0.15;
        // The coach gets a full sleeve in shirt colour, players a bare arm; the short sleeve drawn
        // next covers the top in both cases.
        p.setBrush(ACoach ? shirt : skin);
        p.drawRoundedRect(QRectF(ax, Y(0.19), arm, Y(0.52) - Y(0.19)), arm / 2, arm / 2);
        p.setBrush(shirt);
        p.drawRoundedRect(QRectF(ax - arm * 0.05, Y(0.185), arm * 1.1, Y(0.30) - Y(0.185)), arm / 2, arm / 2);
        p.setBrush(skin);
        p.drawEllipse(QPointF(ax + arm / 2, Y(0.53)), arm * 0.55, arm * 0.6);
    }
    // Body.
    QPainterPath body;
    // The shirt spans 0.18 to 0.56 and is filled after the shorts and arms, so it covers the top
    // of the shorts, which start at 0.53, and the inner edges of the arms.
    body.addRoundedRect(QRectF(cx - shoulders / 2, Y(0.18), shoulders, Y(0.56) - Y(0.18)), shoulders * 0.18,
                        shoulders * 0.18);
    p.fillPath(body, shirt);
    // Neck, head, hair.
    const double headR = F * 0.065;
    p.setBrush(skin);
    // The neck runs from 0.14 down to 0.19, under the top of the shirt at 0.18, so no gap is left
    // between head and body.
    p.drawRect(QRectF(cx - headR * 0.45, Y(0.14), headR * 0.9, Y(0.19) - Y(0.14)));
    p.drawEllipse(QPointF(cx, Y(0.085)), headR * 0.9, headR * 1.12);
    p.setBrush(hair);
    // Qt angles are in sixteenths of a degree; a chord from 0 through 180 degrees fills the upper
    // half of a rectangle slightly wider than the head, so the hair covers its crown.
    p.drawChord(QRectF(cx - headR * 0.95, Y(0.085) - headR * 1.2, headR * 1.9, headR * 1.7), 0, 180 * 16);
    // Face: eyes and a smile.
    p.setBrush(QColor(30, 30, 30));
    for (int side : {-1, 1})
        p.drawEllipse(QPointF(cx + side * headR * 0.35, Y(0.085)), headR * 0.09, headR * 0.11);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(120, 40, 40), headR * 0.08, Qt::SolidLine, Qt::RoundCap));
    // Starting at 200 degrees and sweeping 140 traces the lower part of the ellipse from lower
    // left to lower right, which reads as a smile.
    p.drawArc(QRectF(cx - headR * 0.4, Y(0.085) + headR * 0.1, headR * 0.8, headR * 0.5), 200 * 16, 140 * 16);
    // Shirt number (the coach wears a badge instead).
    p.setPen(Qt::NoPen);
    if (ACoach) {
        p.setBrush(QColor(240, 200, 60));
        // The badge sits left of centre as seen in the picture, high on the chest.
        p.drawEllipse(QPointF(cx - shoulders * 0.22, Y(0.26)), shoulders * 0.07, shoulders * 0.07);
    } else {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        // Digits are 12% of the figure height, about 116 pixels for F 970, centred across the
        // shoulder width from row 0.23 down.
        font.setPixelSize(int(F * 0.12));
        p.setFont(font);
        p.setPen(QColor(255, 255, 255));
        p.drawText(QRectF(cx - shoulders / 2, Y(0.23), shoulders, F * 0.2), Qt::AlignHCenter | Qt::AlignTop,
                   QString::number(ANumber));
    }
    // The painter still refers to img, so painting is finished before the image is returned.
    p.end();
    return img;
}

// Layout text values: line breaks, quotes, backslashes and non-ASCII as \uXXXX.
QString Escape(const QString &AValue)
{
    QString out;
    for (QChar c : AValue) {
        const ushort u = c.unicode();
        if (u < 128 && u != '"' && u != '\\' && u != 8 && u != 9 && u != 10 && u != 12 && u != 13)
            out += c;
        else
            out += QStringLiteral("\\u") + QStringLiteral("%1").arg(u, 4, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

// A comma list: items holding a comma or a quote are quoted, inner quotes doubled.
QString CommaText(const QStringList &AItems)
{
    // Example: the items a,b and say "x" and plain give "a,b","say ""x""",plain; so a value such
    // as the Stroke list stays one item when the whole layer is later joined again.
    QStringList out;
    for (const QString &item : AItems) {
        if (item.contains(u',') || item.contains(u'"'))
            out.append(u'"' + QString(item).replace(u'"', QStringLiteral("\"\"")) + u'"');
        else
            out.append(item);
    }
    return out.join(u',');
}

QStringList CommonKeys(const QString &AType, const QString &AHash, const QString &AFill, const QString &ACaption,
                       double AX, double AY, double AW, double AH)
{
    // QString::arg on a double writes the shortest form, so 40 is written as 40 and 2565 as 2565.
    return {QStringLiteral("LayerType=") + AType,
            QStringLiteral("Hash=") + AHash,
            QStringLiteral("Fill=") + AFill,
            QStringLiteral("Stroke=Kind=None,GradientStyle=Linear,Color1=Black,Color2=White,Angle=-90,Thickness=1,"
                           "Dash=Solid,Cap=Flat"),
            QStringLiteral("RotationAngle=0"),
            QStringLiteral("Opacity=1"),
            QStringLiteral("Effect="),
            QStringLiteral("Caption=") + ACaption,
            QStringLiteral("IsVisible=True"),
            QStringLiteral("IsLocked=False"),
            QStringLiteral("PosX=%1").arg(AX),
            QStringLiteral("PosY=%1").arg(AY),
            QStringLiteral("SizeX=%1").arg(AW),
            QStringLiteral("SizeY=%1").arg(AH)};
}

QString TitleLayer(const QString &AText, double APageWidth)
{
    // The title is a band across the full page width from y 40 to 260, centred both ways.
    QStringList keys = CommonKeys(QStringLiteral("Text"), QStringLiteral("TITLE1"),
                                  QStringLiteral("Kind=Solid,GradientStyle=Linear,Color1=#FF203040,Color2=White,"
                                                 "Angle=-90"),
                                  QStringLiteral("Title"), 0, 40, APageWidth, 220);
    keys << QStringLiteral("Text=") + Escape(AText) << QStringLiteral("TextCaseChange=None")
         << QStringLiteral("FontSize=40") << QStringLiteral("FontName=Arial") << QStringLiteral("FontStyle=Bold")
         << QStringLiteral("TextAlignH=Center") << QStringLiteral("TextAlignV=Center")
         << QStringLiteral("TextWordWrap=False");
    // The Fill value holds commas, so CommaText quotes it; the result is one list that WriteLayout
    // places after Layer0=.
    return CommaText(keys);
}

// The team group with the builder's defaults; Text mode spells ATeamText. The layer
// should have the page's shape, so that the arrangement is not distorted.
QString TeamLayer(const QStringList &APaths, bool ATextMode, const QString &ATeamText, const QRectF &ABounds)
{
    QStringList keys = CommonKeys(QStringLiteral("Team"), QStringLiteral("TEAM1"),
                                  QStringLiteral("Kind=None,GradientStyle=Linear,Color1=White,Color2=White,Angle=-90"),
                                  QStringLiteral("Team"), ABounds.x(), ABounds.y(), ABounds.width(),
                                  ABounds.height());
    keys << QStringLiteral("TeamScale=0.6") << QStringLiteral("TeamHSpace=-1.15") << QStringLiteral("TeamVSpace=1.15")
         << QStringLiteral("TeamTilt=0") << QStringLiteral("PerspectiveStrength=0.98")
         << QStringLiteral("PerspectiveSpread=1") << QStringLiteral("PresetsAutoActive=True")
         << QStringLiteral("Preset_Active=0") << QStringLiteral("Preset_N=7") << QStringLiteral("TeamHSpacing=Equal")
         << QStringLiteral("TeamHAlignment=Center") << QStringLiteral("TeamZOrder=Alternating")
         << QStringLiteral("TeamMode=") + (ATextMode ? QStringLiteral("Text") : QStringLiteral("Normal"))
         << QStringLiteral("TeamText=") + ATeamText << QStringLiteral("AutoSpaceH=True")
         << QStringLiteral("AutoSpaceV=True") << QStringLiteral("AutoScale=True")
         << QStringLiteral("FilenameList=") + Escape(APaths.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    return CommaText(keys);
}

// A KvLayout file: the text, a zero byte, an empty container, a zero byte.
bool WriteLayout(const QString &AFileName, const QSize &APage, const QString &ATitle, const QString &ATeamLayer)
{
    // Every line ends in CR LF; LayerCount must match the Layer0 and Layer1 entries below.
    const QStringList lines{
        QStringLiteral("Version=KvLayout_v3"),
        QStringLiteral("Placeholders="),
        QStringLiteral("Notes=") + Escape(QStringLiteral("Made by make-team-persons")),
        QStringLiteral("OutputFormat=.png"),
        QStringLiteral("DPI=300"),
        QStringLiteral("Units=Pixel"),
        QStringLiteral("Fill=Kind=Gradient,GradientStyle=Linear,Color1=#FFDCEBF7,Color2=#FF8DB36B,Angle=-90"),
        QStringLiteral("Stroke=Kind=None,GradientStyle=Linear,Color1=Black,Color2=White,Angle=-90,Thickness=1,"
                       "Dash=Solid,Cap=Flat"),
        QStringLiteral("SizeX=%1").arg(APage.width()),
        QStringLiteral("SizeY=%1").arg(APage.height()),
        QStringLiteral("LayerCount=2"),
        QStringLiteral("Layer0=") + TitleLayer(ATitle, APage.width()),
        QStringLiteral("Layer1=") + ATeamLayer,
    };
    QByteArray data;
    for (const QString &line : lines)
        data += line.toUtf8() + "\r\n";
    data += '\0';
    data += "Count=0\r\n";
    data += '\0';
    QFile f(AFileName);
    // True only if the file opened and every byte was written; a short write reports failure but
    // leaves the partial file behind.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

int Usage()
{
    std::fputs("usage: make-team-persons OUTDIR [--count N] [--seed S]\n", stderr);
    // Exit code 2 marks bad arguments, apart from 1 for files that cannot be created or written.
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // A QGuiApplication must exist before QFont and QPainter can draw the shirt numbers.
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString outDir;
    int count = 14;
    uint64_t seed = 7;
    for (int i = 0; i < args.size(); ++i) {
        bool ok = true;
        // An option given last, without its value, falls through to the outDir test, fails it
        // because it starts with '-', and ends in Usage; so does a second positional argument.
        if (args[i] == QLatin1String("--count") && i + 1 < args.size())
            count = args[++i].toInt(&ok);
        else if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
            seed = args[++i].toULongLong(&ok);
        else if (outDir.isEmpty() && !args[i].startsWith(u'-'))
            outDir = args[i];
        else
            return Usage();
        // Catches a count or seed that is not a number.
        if (!ok)
            return Usage();
    }
    if (outDir.isEmpty() || count < 1 || count > 250)
        return Usage();
    // Made absolute so the layouts record absolute picture paths.
    const QDir out(QFileInfo(outDir).absoluteFilePath());
    // mkpath also creates missing parents and succeeds when the folder already exists, so a rerun
    // overwrites the earlier pictures.
    if (!out.mkpath(QStringLiteral("persons"))) {
        std::fprintf(stderr, "make-team-persons: cannot create %s\n", qPrintable(out.filePath("persons")));
        return 1;
    }

    // One generator serves all persons, so person i depends only on the seed and the persons
    // before it: the same seed gives the same files, and a higher count only appends persons,
    // apart from the coach moving to the new last place.
    TRandom random(seed);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        // The last person is the coach only when count exceeds 4: 14 gives thirteen players and a
        // coach, 4 gives four players.
        const bool coach = i == count - 1 && count > 4;
        const QString name = coach ? QStringLiteral("Coach") : QString::fromLatin1(CNames[i % 24]);
        const QString path =
            out.filePath(QStringLiteral("persons/%1_%2.png").arg(i + 1, 2, 10, QLatin1Char('0')).arg(name));
        // Shirt numbers 3 + (7i mod 29) run 3, 10, 17, 24, 31, 9 and so on within 3..31, repeating
        // only after 29 persons because 7 and 29 share no factor; the coach's number is computed
        // but not drawn.
        if (!DrawPerson(random, 3 + (i * 7) % 29, coach).save(path, "PNG")) {
            std::fprintf(stderr, "make-team-persons: cannot write %s\n", qPrintable(path));
            return 1;
        }
        paths.append(path);
    }
    const QString team = out.filePath(QStringLiteral("team.KvLayout"));
    // The team bounds keep the page shape: 2565 x 1710 is 3:2 like 3000 x 2000 and reaches its
    // bottom edge (290 + 1710 = 2000), and 2400 x 1120 matches 3000 x 1400 at about 2.14. The ||
    // stops at the first failed write, so the second layout is then not attempted.
    const QString text = out.filePath(QStringLiteral("team-text.KvLayout"));
    // The word gets a wide page: the rows of a letter formation spread over the height.
    if (!WriteLayout(team, QSize(3000, 2000), QStringLiteral("Kavora Sample Team"),
                     TeamLayer(paths, false, QStringLiteral("HAVE FUN"), QRectF(225, 290, 2565, 1710))) ||
        !WriteLayout(text, QSize(3000, 1400), QStringLiteral("Kavora Sample Team"),
                     TeamLayer(paths, true, QStringLiteral("TEAM"), QRectF(300, 250, 2400, 1120)))) {
        std::fputs("make-team-persons: cannot write the layouts\n", stderr);
        return 1;
    }
    QTextStream(stdout) << "Wrote " << count << " persons to " << out.filePath(QStringLiteral("persons")) << "\n"
                        << "Wrote " << team << "\nWrote " << text << "\n";
    return 0;
}
