#pragma once
// Which of a school's groups a run makes and the files they go to: page names from a
// pattern, the groups asked for by name, and the share of one of several machines.
#include <QList>
#include <QString>
#include <QStringList>

#include "classdata/ClassGroups.h"

class TSchoolPlan
{
public:
    TSchoolPlan() = delete;

    // The pattern of page files when none is given.
    static QString DefaultPattern() { return QStringLiteral("{group}"); }

    // Why APattern cannot name files, or an empty text: it must name a file in the out
    // folder (no folder separator, no control character, not "." or ".."), and tell
    // the pages apart by {group} or {page} - unless it names the one PDF of
    // --single-pdf (ASinglePdf), which holds every group and takes neither.
    static QString CheckPattern(const QString &APattern, bool ASinglePdf);
    // A page's file name: APattern with {group} the group's file name (TClassGroup::
    // FileName) and {page} its place in the school's order, from 1 and padded with
    // zeros to the width of ACount ("07" of 24), then AExtension (".jpg").
    static QString PageFile(const QString &APattern, const TClassGroup &AGroup, int AIndex, int ACount,
                            const QString &AExtension);

    // Parses "K/N" (1 <= K <= N); false for anything else.
    static bool ParseShard(const QString &AText, int &AShard, int &AShards);
    // The groups of shard AShard (from 1) of AShards: a run of neighbouring groups in the
    // school's order, cut so that the largest shard has as few persons as can be, and
    // every shard has a group while there are groups enough. The shards together hold
    // every group once and in order, so their PDFs joined in shard order are the
    // school's order.
    static QList<int> Shard(const QList<TClassGroup> &AGroups, int AShard, int AShards);
    // The groups ANames name (surrounding blanks and letter case do not count), in the
    // school's order; AUnknown receives the names no group has.
    static QList<int> Named(const QList<TClassGroup> &AGroups, const QStringList &ANames, QStringList &AUnknown);
};
