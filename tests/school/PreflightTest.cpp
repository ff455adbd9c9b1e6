// The school's preflight on the engine: every planted finding exactly once, with the
// person and photo as the data gives them, and the report built from them.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QTemporaryDir>

#include "SchoolFixture.h"
#include "school/School.h"
#include "school/SchoolPreflight.h"

namespace {

using namespace KvSchoolTest;

TEST(SchoolPreflight, FindsExactlyWhatWasPlanted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString index = WriteSchool(QDir(dir.path()), PlantedSchool());
    const QString layout = WriteTemplate(QDir(dir.path()));
    ASSERT_FALSE(index.isEmpty());
    TDocView templ;
    ASSERT_EQ(templ.LoadFromFile(layout).Status, TDocLoadStatus::Opened);

    TSchool school = TSchool::Read(index);
    ASSERT_TRUE(school.BadRows.isEmpty());
    school.Group(TClassGroups::DefaultColumn(school.Data), QLocale(QLocale::German));
    ASSERT_EQ(school.Groups.size(), 3);
    const QList<TSchoolFinding> findings = TSchoolPreflight::Run(templ, school);

    const struct
    {
        int Group;
        TSchoolFindingKind Kind;
        int Line;
        QString Person;
        QString Photo;
    } expected[] = {
        {0, TSchoolFindingKind::DuplicatePerson, 6, QStringLiteral("Seán O'Brien"), "4A/P06.jpg"},
        {0, TSchoolFindingKind::ShrunkName, 7, "Maximiliane-Theodora Wittgenstein-Oberhausen", "4A/P07.jpg"},
        {1, TSchoolFindingKind::MissingPhoto, 9, QStringLiteral("Ayşe Ünal"), "4B/P09.jpg"},
        {1, TSchoolFindingKind::UnnamedPhoto, 0, "", "4B/EXTRA.jpg"},
        {1, TSchoolFindingKind::LowResolution, 10, QStringLiteral("Chloé Lefèvre"), "4B/P10.jpg"},
        {2, TSchoolFindingKind::SinglePerson, 12, "Bo Kim", "5C/P12.jpg"},
    };
    ASSERT_EQ(findings.size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const TSchoolFinding &f = findings.at(qsizetype(i));
        EXPECT_EQ(f.Group, expected[i].Group) << i;
        EXPECT_EQ(f.Kind, expected[i].Kind) << i;
        EXPECT_EQ(f.Line, expected[i].Line) << i;
        EXPECT_EQ(f.Person, expected[i].Person) << i;
        EXPECT_EQ(f.Photo, expected[i].Photo) << i;
    }
    EXPECT_EQ(findings.at(0).OtherLine, 5);
    EXPECT_EQ(findings.at(0).Text(), "same name as line 5");
    EXPECT_GT(findings.at(1).Value, 0);
    EXPECT_LT(findings.at(1).Value, 60);

    // 84 x 48 pixels in a 280 x 160 frame of a tile drawn into one of four cells, at
    // 150 DPI: the pixels per inch the print gets.
    const QRectF cell = Cells(4).first();
    const double unitsPerPixel = std::max(cell.width() / CTileW, cell.height() / CTileH) * 280.0 / 84.0;
    EXPECT_NEAR(findings.at(4).Value, CDpi / unitsPerPixel, 0.5);
    EXPECT_EQ(findings.at(4).Text(), QStringLiteral("%1 DPI in print (below 200)").arg(qRound(CDpi / unitsPerPixel)));

    const QJsonObject report = TSchoolPreflight::ReportJson(school, findings, ".png");
    const QJsonObject totals = report.value("totals").toObject();
    EXPECT_EQ(totals.value("findings").toInt(), 6);
    EXPECT_EQ(totals.value("persons").toInt(), 12);
    for (const char *kind : {"missingPhoto", "unnamedPhoto", "duplicatePerson", "lowResolution", "shrunkName",
                             "singlePerson"})
        EXPECT_EQ(totals.value(kind).toInt(), 1) << kind;
    const QJsonArray groups = report.value("groups").toArray();
    ASSERT_EQ(groups.size(), 3);
    const QJsonObject b = groups.at(1).toObject();
    EXPECT_EQ(b.value("name").toString(), "4B");
    EXPECT_EQ(b.value("file").toString(), "4B.png");
    EXPECT_EQ(b.value("persons").toInt(), 4);
    EXPECT_EQ(b.value("staff").toInt(), 1);
    const QJsonArray bFindings = b.value("findings").toArray();
    ASSERT_EQ(bFindings.size(), 3);
    EXPECT_EQ(bFindings.at(2).toObject().value("dpi").toInt(), qRound(CDpi / unitsPerPixel));
    EXPECT_EQ(bFindings.at(2).toObject().value("person").toString(), QStringLiteral("Chloé Lefèvre"));
    EXPECT_TRUE(report.value("otherFindings").toArray().isEmpty());
    EXPECT_EQ(report.value("groupBy").toString(), "Homeroom");
}

} // namespace
