#pragma once
// What school runs wrote into an out folder, kept beside the pages as
// kavora-school.json (kavora-school.NAME.json for pages named by --name NAME): the data
// file and template with their hashes, the options, and every file written with the
// hash of its bytes, the hash of what it was made from, its groups with their persons
// and findings. A later run removes the files the manifest lists that it no longer
// makes - only while they are as written - and skips, when resuming, the files whose
// inputs are unchanged. Runs that share a folder (the shards of a school) update the
// manifest in turn under a lock file.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class TSchoolManifest
{
public:
    struct TFile
    {
        QString Name;      // a plain file name in the out folder
        QString Sha256;    // of its bytes as written
        QString Inputs;    // of everything it was made from
        QJsonArray Groups; // its pages: {page, name, persons: [{line, name}], findings: [...]}
    };

    QJsonObject Run; // dataFile, dataSha256, template, templateSha256, options
    QList<TFile> Files;
    QJsonArray OtherFindings;

    // "kavora-school.json"; with APattern (a --name) "kavora-school.APATTERN.json".
    static QString FileName(const QString &APattern);

    // The manifest at APath; an empty one when there is none. Throws EKvError for a
    // file that is not a manifest. Entries whose name is not a plain file name are
    // dropped, so a manifest cannot point a run at files outside its folder.
    static TSchoolManifest Read(const QString &APath);
    // Writes the manifest at APath in place of the old one; throws EKvError.
    void Write(const QString &APath) const;
    // Runs AChange on the manifest at APath as it is now and writes it back, holding the
    // lock file APath.lock meanwhile. Throws EKvError when the lock cannot be had.
    static void Update(const QString &APath, const std::function<void(TSchoolManifest &)> &AChange);

    const TFile *Find(const QString &AName) const;
    // Adds AFile, replacing the entry of the same name.
    void Put(const TFile &AFile);
    // Whether the manifest was written for this data file: the same path or the same
    // bytes (a folder reached from another machine). An empty manifest is of any data.
    bool IsOfData(const QString &ADataFile, const QString &ADataSha256) const;

    struct TSweep
    {
        QStringList Removed; // files deleted
        QStringList Changed; // files kept: changed since they were written
    };
    // Drops every entry whose file is not in AWanted (names compared as written) and
    // deletes its file in AFolder when its bytes are still the ones written.
    TSweep Sweep(const QString &AFolder, const QSet<QString> &AWanted);

    // The files listed by every manifest in AFolder written for this data file.
    static QSet<QString> FilesWritten(const QString &AFolder, const QString &ADataFile, const QString &ADataSha256);

    // The SHA-256 of a file's bytes in hexadecimal; empty when it cannot be read.
    static QString Sha256OfFile(const QString &APath);
};
