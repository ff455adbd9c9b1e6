// Splitting a school over runs: page names from --name, shards of neighbouring groups
// that hold every group once, groups by name; and the reports of the parts joined.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSet>
#include <numeric>

#include "QtPrinters.h"
#include "global/Errors.h"
#include "school/SchoolPlan.h"
#include "school/SchoolReport.h"

namespace {

// Group i is named G(i+1), with FileName equal to Name and sizes[i] persons numbered from 0, so a
// shard's weight is its person count.
QList<TClassGroup> Groups(const QList<int> &ASizes)
{
    QList<TClassGroup> groups;
    for (int i = 0; i < ASizes.size(); ++i) {
        TClassGroup g;
        g.Name = QStringLiteral("G%1").arg(i + 1);
        g.FileName = g.Name;
        for (int p = 0; p < ASizes.at(i); ++p)
            g.Persons.append(p);
        groups.append(g);
    }
    return groups;
}

TEST(SchoolPlan, PatternsNameFilesInTheOutFolderOnly)
{
    const struct
    {
        QString Pattern;
        bool SinglePdf;
        bool Ok;
    } cases[] = {
        {"Lincoln {group}", false, true},   {"{page} {group}", false, true}, {"p{PAGE}", false, true},
        {"Lincoln", false, false},          {"Lincoln", true, true},         {"Lincoln {group}", true, false},
        {"../{group}", false, false},       {"a/{group}", false, false},     {"a\\{group}", false, false},
        {"..", true, false},                {"", true, false},               {"tab\t{group}", false, false},
    };
    // CheckPattern returns an empty string when the pattern is accepted. Without SinglePdf a
    // placeholder must tell pages apart, so a plain name fails; with it, {group} is refused.
    // Separators, "..", an empty pattern and a tab are refused either way.
    for (const auto &c : cases)
        EXPECT_EQ(TSchoolPlan::CheckPattern(c.Pattern, c.SinglePdf).isEmpty(), c.Ok) << c.Pattern.toStdString();

    TClassGroup group;
    group.FileName = "4A";
    // The page index is zero-based and padded to the digits of the page count: index 6 of 24 gives
    // "07", index 6 of 100 gives "007".
    EXPECT_EQ(TSchoolPlan::PageFile("Lincoln {group}", group, 6, 24, ".jpg"), "Lincoln 4A.jpg");
    EXPECT_EQ(TSchoolPlan::PageFile("{page}-{group}", group, 6, 24, ".png"), "07-4A.png");
    EXPECT_EQ(TSchoolPlan::PageFile("{page}", group, 6, 100, ".pdf"), "007.pdf");
}

TEST(SchoolPlan, ShardsHoldEveryGroupOnceInOrderAndTheLargestAsSmallAsCanBe)
{
    const struct
    {
        QList<int> Sizes;
        int Shards;
        QList<QList<int>> Expected;
    } cases[] = {
        {{26, 26, 26, 26, 26, 26}, 3, {{0, 1}, {2, 3}, {4, 5}}},
        // Kindergarten small, upper grades large: cut by persons, not by groups.
        {{10, 10, 10, 10, 30, 30}, 2, {{0, 1, 2, 3}, {4, 5}}},
        {{5, 5}, 3, {{0}, {1}, {}}},
        {{26, 26, 26, 26, 26, 26}, 4, {{0, 1}, {2, 3}, {4}, {5}}},
        {{7, 4, 1}, 3, {{0}, {1}, {2}}},
        {{30}, 2, {{0}, {}}},
        {{7, 3, 9, 1, 12}, 1, {{0, 1, 2, 3, 4}}},
    };
    for (const auto &c : cases) {
        const QList<TClassGroup> groups = Groups(c.Sizes);
        QList<int> all;
        for (int k = 1; k <= c.Shards; ++k) {
            // Shards are numbered from 1; concatenating all of them must give every index once,
            // ascending.
            const QList<int> shard = TSchoolPlan::Shard(groups, k, c.Shards);
            EXPECT_EQ(shard, c.Expected.at(k - 1)) << "shard " << k << " of " << c.Shards;
            all += shard;
        }
        QList<int> every(groups.size());
        std::iota(every.begin(), every.end(), 0);
        EXPECT_EQ(all, every) << "every group once, in order";
    }
    int shard = 0, shards = 0;
    // The form is k/n with 1 ≤ k ≤ n; a missing slash, non-digits, zero or a negative number is
    // refused.
    EXPECT_TRUE(TSchoolPlan::ParseShard("2/3", shard, shards));
    EXPECT_EQ(shard, 2);
    EXPECT_EQ(shards, 3);
    for (const char *bad : {"0/3", "4/3", "3", "a/b", "1/0", "-1/2"})
        EXPECT_FALSE(TSchoolPlan::ParseShard(bad, shard, shards)) << bad;

    QStringList unknown;
    // " g3" finds G3 despite the space and the case, and the result is in group order, not request
    // order; names matching no group go to the out list.
    EXPECT_EQ(TSchoolPlan::Named(Groups({1, 1, 1}), {" g3", "G1", "G9"}, unknown), QList<int>({0, 2}));
    EXPECT_EQ(unknown, QStringList({"G9"}));
}

// Each page becomes group G<page> with 10 persons and one missingPhoto finding; every part also
// carries one school-wide unnamedPhoto finding. SetTotals fills totals from these.
QJsonObject Report(const QList<int> &APages, const QString &AShard = "1/2", const QString &AData = "abc")
{
    QJsonArray groups;
    for (const int page : APages)
        groups.append(QJsonObject{{"page", page},
                                  {"name", QStringLiteral("G%1").arg(page)},
                                  {"persons", 10},
                                  {"findings", QJsonArray{QJsonObject{{"kind", "missingPhoto"}}}}});
    QJsonObject report{{"dataSha256", AData},
                       {"groupsInSchool", 3},
                       {"shard", AShard},
                       {"groups", groups},
                       {"otherFindings", QJsonArray{QJsonObject{{"kind", "unnamedPhoto"}}}}};
    TSchoolReport::SetTotals(report);
    return report;
}

TEST(SchoolReport, PartsJoinIntoTheWholeSchoolOrAreRefused)
{
    // The parts are passed out of order; the merge orders groups by page and drops the shard key.
    const QJsonObject merged = TSchoolReport::Merge({Report({3}, "2/2"), Report({1, 2})});
    EXPECT_FALSE(merged.contains("shard"));
    const QJsonArray groups = merged.value("groups").toArray();
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups.at(2).toObject().value("page").toInt(), 3);
    const QJsonObject totals = merged.value("totals").toObject();
    // Persons 3 × 10 = 30 and findings 3 + 1 = 4, because the unnamedPhoto repeated in both parts
    // counts once.
    EXPECT_EQ(totals.value("persons").toInt(), 30);
    EXPECT_EQ(totals.value("missingPhoto").toInt(), 3);
    EXPECT_EQ(totals.value("unnamedPhoto").toInt(), 1) << "the findings of no group once";
    EXPECT_EQ(totals.value("findings").toInt(), 4);

    const struct
    {
        QList<QJsonObject> Reports;
        const char *Says;
    } refused[] = {
        {{Report({1, 2}), Report({2, 3})}, "is in two reports"},
        {{Report({1}), Report({3})}, "lack page(s) 2"},
        {{Report({1, 2}), Report({3}, "2/2", "other")}, "dataSha256"},
    };
    for (const auto &r : refused) {
        try {
            TSchoolReport::Merge(r.Reports);
            // Reached only if Merge returns normally; the expected error must contain the quoted
            // text.
            ADD_FAILURE() << r.Says;
        } catch (const EKvError &e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(r.Says))) << e.Message().toStdString();
        }
    }
}

} // namespace
