/*
 * Plans which pages a school run writes and what they are called. CheckPattern validates a --name
 * pattern and PageFile expands its {group} and {page} tokens, ignoring letter case. ParseShard
 * reads an "N/M" shard option, and Shard splits the groups, kept in their order, into up to M
 * contiguous runs whose largest person count is as small as it can be, returning the group indices
 * of run N. Named picks groups by trimmed, case-folded name.
 */
#include "school/SchoolPlan.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

const QString CGroupToken = QStringLiteral("{group}");
const QString CPageToken = QStringLiteral("{page}");

} // namespace

// Returns an empty string when the pattern is acceptable, otherwise the message to show.
QString TSchoolPlan::CheckPattern(const QString &APattern, bool ASinglePdf)
{
    if (APattern.trimmed().isEmpty())
        return QStringLiteral("--name needs a file name");
    for (const QChar c : APattern)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("--name takes a file name without folders or control characters, not '%1'")
                .arg(APattern);
    if (APattern == QLatin1String(".") || APattern == QLatin1String(".."))
        return QStringLiteral("--name takes a file name, not '%1'").arg(APattern);
    const bool tokens = APattern.contains(CGroupToken, Qt::CaseInsensitive) ||
                        APattern.contains(CPageToken, Qt::CaseInsensitive);
    // One PDF needs no tokens; separate files need at least one, since without one every group
    // would get the same name.
    if (ASinglePdf && tokens)
        return QStringLiteral("--single-pdf writes one file for every group: --name takes no {group} or {page}");
    if (!ASinglePdf && !tokens)
        return QStringLiteral("--name needs {group} or {page} to tell the pages apart, as in '%1 {group}'").arg(APattern);
    return QString();
}

QString TSchoolPlan::PageFile(const QString &APattern, const TClassGroup &AGroup, int AIndex, int ACount,
                              const QString &AExtension)
{
    // Page numbers are zero-padded to the digits of ACount: with 120 pages, index 4 becomes "005".
    const int width = int(QString::number(std::max(1, ACount)).size());
    QString name = APattern;
    name.replace(CGroupToken, AGroup.FileName, Qt::CaseInsensitive);
    name.replace(CPageToken, QStringLiteral("%1").arg(AIndex + 1, width, 10, QLatin1Char('0')), Qt::CaseInsensitive);
    return name + AExtension;
}

bool TSchoolPlan::ParseShard(const QString &AText, int &AShard, int &AShards)
{
    // At most six digits each keeps toInt in range; "2 / 5" gives shard 2 of 5, while "0/5" or
    // "6/5" match but return false with both outputs already set.
    static const QRegularExpression shard(QStringLiteral("^\\s*([0-9]{1,6})\\s*/\\s*([0-9]{1,6})\\s*$"));
    const QRegularExpressionMatch m = shard.match(AText);
    if (!m.hasMatch())
        return false;
    AShard = m.captured(1).toInt();
    AShards = m.captured(2).toInt();
    return AShards >= 1 && AShard >= 1 && AShard <= AShards;
}

QList<int> TSchoolPlan::Shard(const QList<TClassGroup> &AGroups, int AShard, int AShards)
{
    const qsizetype count = AGroups.size();
    qint64 total = 0, largest = 0;
    for (const TClassGroup &group : AGroups) {
        total += group.Persons.size();
        largest = std::max<qint64>(largest, group.Persons.size());
    }
    // The fewest persons the largest shard can have: the least bound under which
    // filling the shards in order, each as far as the bound allows, needs no more.
    auto fits = [&](qint64 ABound) {
        int shards = 1;
        qint64 sum = 0;
        for (const TClassGroup &group : AGroups) {
            // Greedy fill: a group that would push the running sum past ABound starts a new shard;
            // since ABound never falls below the largest group, no lone group overflows.
            if (sum + group.Persons.size() > ABound) {
                ++shards;
                sum = 0;
            }
            sum += group.Persons.size();
        }
        return shards <= AShards;
    };
    // Binary search for the least bound that fits, between the largest group and the total, which
    // always fits in one shard. Example: groups of 30, 20, 25 and 10 persons into 2 shards: 49
    // needs 3 shards, 50 needs 2, so low ends at 50.
    qint64 low = largest, high = std::max(largest, total);
    while (low < high) {
        const qint64 mid = low + (high - low) / 2;
        if (fits(mid))
            high = mid;
        else
            low = mid + 1;
    }
    // Filled in order under that bound, leaving a group for each shard still to come.
    QList<int> result;
    qsizetype next = 0;
    for (int shard = 1; shard <= AShards && next < count; ++shard) {
        qint64 sum = 0;
        const qsizetype first = next;
        // A shard always takes its first group; each further one only while it stays under low and
        // at least one group remains for every later shard. With the example, shard 1 gets 30 and
        // 20, shard 2 gets 25 and 10; with fewer groups than shards, the last shards get none.
        while (next < count && (next == first || (sum + AGroups.at(next).Persons.size() <= low &&
                                                  count - next - 1 >= AShards - shard))) {
            sum += AGroups.at(next).Persons.size();
            // Every shard is walked to advance next, but only the requested one's indices are
            // kept.
            if (shard == AShard)
                result.append(int(next));
            ++next;
        }
    }
    return result;
}

QList<int> TSchoolPlan::Named(const QList<TClassGroup> &AGroups, const QStringList &ANames, QStringList &AUnknown)
{
    QList<int> result;
    // Every group with a matching name is taken, so groups sharing a folded name all come in; a
    // name listed twice adds nothing twice, and unknown names are reported as given, untrimmed.
    for (const QString &name : ANames) {
        const QString key = name.trimmed().toCaseFolded();
        bool found = false;
        for (int g = 0; g < AGroups.size(); ++g)
            if (AGroups.at(g).Name.trimmed().toCaseFolded() == key) {
                if (!result.contains(g))
                    result.append(g);
                found = true;
            }
        if (!found)
            AUnknown.append(name);
    }
    // The result follows group order, not the order of ANames.
    std::sort(result.begin(), result.end());
    return result;
}
